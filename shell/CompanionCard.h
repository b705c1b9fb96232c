#pragma once

#include "core/Catalog.h"
#include "design/Card.h"

#include <QTimeZone>

#include <optional>

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class MetaChips;
class PlayerModel;
class SkyBanner;
class WeekDots;

/// The "For you now" card: the sky banner (84 points, no caption), the eyebrow, the practice that
/// `Companion::suggest` offers now (title in full in the display font of 24, its facts and a
/// full-width "Begin" that opens its detail page on the nearest `Navigator`) and the week's dots.
/// Without a suggestion (an empty catalog) only the banner, the eyebrow and the dots show.
/// The suggestion is computed again whenever the model's records, catalog or preferences change.
class CompanionCard : public Card {
    Q_OBJECT

public:
    /// With `filled` unset the card stays empty until its first refresh().
    CompanionCard(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr,
                  bool filled = true);

    /// The zone the time of day and "today" are read in (default: the system's); recomputes.
    void setTimeZone(const QTimeZone& zone);

    /// The practice offered, if any.
    const std::optional<Practice>& suggestion() const { return m_suggestion; }
    SkyBanner* banner() const { return m_banner; }
    /// Hidden while there is no suggestion.
    QPushButton* beginButton() const { return m_begin; }
    QLabel* titleLabel() const { return m_title; }

    /// Computes the suggestion again and shows it.
    void refresh();

Q_SIGNALS:
    void opened(const veska::Practice& practice);

private:
    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QTimeZone m_zone;
    std::optional<Practice> m_suggestion;
    SkyBanner* m_banner;
    QLabel* m_title;
    MetaChips* m_chips;
    QPushButton* m_begin;
    WeekDots* m_dots;
};

} // namespace veska
