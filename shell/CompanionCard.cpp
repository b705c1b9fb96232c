/*
 * Suggests one practice and lets the user begin it, above a row of dots for completed practices.
 * Everything variable is set in refresh, which runs when records, practices or the theme change,
 * when the time zone is set and, if asked for, at construction. It leaves its choice in
 * m_suggestion, which the button reads when clicked.
 */
#include "shell/CompanionCard.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Eyebrow.h"
#include "design/Icons.h"
#include "design/MetaChips.h"
#include "design/Navigator.h"
#include "design/SkyBanner.h"
#include "design/Theme.h"
#include "design/WeekDots.h"
#include "shell/PracticeDetail.h"
#include "shell/logic/Companion.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

CompanionCard::CompanionCard(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent, bool filled)
    : Card(theme, parent), m_model(model), m_player(player), m_theme(theme),
      m_zone(QTimeZone::systemTimeZone()), m_banner(new SkyBanner(theme, model.clock(), 84, false, this)),
      m_title(new QLabel(this)), m_chips(new MetaChips(Practice{}, std::nullopt, this)),
      m_begin(new QPushButton(QStringLiteral("Begin"), this)),
      m_dots(new WeekDots(theme, model.clock(), this))
{
    addContent(m_banner);
    addContent(new Eyebrow(theme, QStringLiteral("For you now"), this));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    addContent(m_title);
    addContent(m_chips);
    m_begin->setCursor(Qt::PointingHandCursor);
    m_begin->setIconSize(QSize(18, 12));
    m_begin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    contentLayout()->addWidget(m_begin);
    addContent(m_dots);
    connect(m_begin, &QPushButton::clicked, this, [this] {
        // The button can exist without a suggestion, for instance before the first refresh.
        if (!m_suggestion) {
            return;
        }
        // A copy, because a slot on opened may change records and so run refresh, which replaces
        // m_suggestion before the detail page is built.
        const Practice practice = *m_suggestion;
        Q_EMIT opened(practice);
        // Without a navigator around the card, the signal is all that a click causes.
        if (Navigator* navigator = Navigator::of(this)) {
            navigator->push(new PracticeDetail(m_model, m_player, m_theme, practice));
        }
    });
    connect(&model, &AppModel::recordsChanged, this, &CompanionCard::refresh);
    connect(&model, &AppModel::practicesChanged, this, &CompanionCard::refresh);
    connect(&theme, &Theme::changed, this, &CompanionCard::refresh);
    // When not filled, the card has no suggestion, fonts or button style until one of the triggers
    // above, or setTimeZone, runs refresh.
    if (filled) {
        refresh();
    }
}

void CompanionCard::setTimeZone(const QTimeZone& zone)
{
    // Banner, dots and suggestion must share one zone, or they could disagree about which day or
    // hour it is. The refresh comes last so that it works with the new zone.
    m_zone = zone;
    m_banner->setTimeZone(zone);
    m_dots->setTimeZone(zone);
    refresh();
}

void CompanionCard::refresh()
{
    const RecordRefs completions = m_model.recordsOfKind(RecordKind::completion);
    const auto done = Companion::history(completions);
    const auto favourites = Companion::favouriteIds(m_model.recordsOfKind(RecordKind::favorite));
    // The clock is read anew on each call, so even a theme change may bring a different suggestion
    // if time has moved on.
    const auto suggestion =
        Companion::suggest(m_model.practices(), done, favourites, m_model.clock()(), m_zone);
    m_suggestion = suggestion ? std::optional<Practice>(suggestion->practice) : std::nullopt;
    // The dots count completions only: the same list, read in place.
    m_dots->setRecords(completions);

    const Palette p = m_theme.palette();
    m_title->setFont(Theme::font(p.displayFont(24)));
    m_begin->setIcon(
        Icons::icon(QStringLiteral("play.fill"), p.onAccentColor, IconWeight::Semibold, 32, 0, 16));
    // The colours are written into the style text, so it has to be rebuilt after a theme change.
    // darker(115) divides the brightness by 1.15 for the pressed state.
    m_begin->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 5px 10px; font-weight: 600; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(p.accentColor.name(), p.onAccentColor.name(), p.accentColor.darker(115).name()));
    const bool shown = m_suggestion.has_value();
    if (shown) {
        m_title->setText(m_suggestion->title);
        m_chips->setPractice(*m_suggestion);
        // Today has more than one "Begin": each says which practice it begins.
        m_begin->setAccessibleName(QStringLiteral("Begin ") + m_suggestion->title);
    }
    // Without a suggestion only title, chips and button disappear; banner, eyebrow and dots stay.
    // The title may keep its old text, but hidden.
    m_title->setVisible(shown);
    m_chips->setVisible(shown);
    m_begin->setVisible(shown);
    // Built from the current state each time, so a vanished suggestion leaves no old title behind:
    // "For you now, Evening Calm" goes back to "For you now".
    QStringList parts{QStringLiteral("For you now")};
    if (shown) {
        parts << m_suggestion->title;
    }
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

} // namespace veska
