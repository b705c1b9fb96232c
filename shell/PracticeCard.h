#pragma once

#include "core/Catalog.h"
#include "design/PaintedButton.h"

namespace veska {

class AppModel;
class Theme;
class PlayerModel;

/// One practice as a card: its drawn art (130 points) with its photo over it when one arrives, the
/// favourite heart at the top right, the title (headline, one line) and its facts, on the surface
/// colour in a rounded rectangle of radius 18 outlined in the line colour. A click opens the
/// practice's detail page on the nearest `Navigator` (and emits `opened`). Announced by its title.
///
/// The heart is a checkable button of its own (checked while a favourite), so a click on it never
/// opens the page: it toggles the favourite through `AppModel::attempt` (a failure becomes the model's
/// message and leaves the heart as it was) and is announced as "Save " + title, or "Unsave " + title
/// while the practice is a favourite. It follows the records as soon as the model republishes them.
class PracticeCard : public PaintedButton {
    Q_OBJECT

public:
    PracticeCard(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                 QWidget* parent = nullptr);

    const Practice& practice() const { return m_practice; }
    /// The favourite heart.
    QAbstractButton* heartButton() const;

    static constexpr int pictureHeight = 130;
    static constexpr double cornerRadius = 18;

Q_SIGNALS:
    /// The card was clicked: its detail page is being opened.
    void opened(const veska::Practice& practice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    Practice m_practice;
    QWidget* m_picture;
    QAbstractButton* m_heart;
    QWidget* m_frame;
};

} // namespace veska
