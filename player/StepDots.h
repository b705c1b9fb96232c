#pragma once

#include <QWidget>

namespace veska {

class Theme;

/// One capsule per step: past ones small and faint, the current one long, later ones small.
class StepDots : public QWidget {
public:
    explicit StepDots(Theme& theme, QWidget* parent = nullptr);

    void setDots(int count, int current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int spacing = 6;
    Theme& m_theme;
    int m_count = 0;
    int m_current = 0;
};

} // namespace veska
