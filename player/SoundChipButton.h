#pragma once

#include "design/PaintedButton.h"
#include "player/logic/PlayerPresenter.h"

#include <QColor>

namespace veska {

/// The live face's sound status: a chip drawn as a plain button (it opens the audio notice).
class SoundChipButton : public PaintedButton {
public:
    explicit SoundChipButton(QWidget* parent = nullptr);

    /// Shows `chip` in `tint`; nothing happens when both are what it already shows.
    void setChip(const PlayerPresenter::SoundChip& chip, const QColor& tint);
    const PlayerPresenter::SoundChip& chip() const { return m_chip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerPresenter::SoundChip m_chip;
    QColor m_tint;
};

} // namespace veska
