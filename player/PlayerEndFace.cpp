/*
 * Shows the end of a session as one column: a badge with a feedback chip, a check-in card and a
 * row of two tiles. Data comes down from the player in `refresh`, while a rating picked by hand
 * goes back up through `chooseAfterRating`. The tiles act on nothing themselves; their clicks
 * leave as signals for the owner to answer. The owner also calls `refresh` after a change in the
 * player and `restyle` after a change of theme, as the constructor calls neither.
 */
#include "player/PlayerEndFace.h"

#include "design/Card.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Theme.h"
#include "design/WeatherPicker.h"
#include "player/logic/PlayerPresenter.h"
#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veska {

PlayerEndFace::PlayerEndFace(PlayerModel& player, Theme& theme, QWidget* parent)
    : QWidget(parent), m_player(player), m_theme(theme)
{
    setObjectName(QStringLiteral("completionContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addLayout(buildSummary());
    column->addWidget(buildCheckIn());
    column->addLayout(buildLinks());
    // Takes the spare height, so that the three parts stay together at the top.
    column->addStretch(1);
}

QLayout* PlayerEndFace::buildSummary()
{
    auto* top = new QVBoxLayout;
    top->setSpacing(14);
    m_badge = new IconBadge(QStringLiteral("check"), 88, m_theme.palette().accentColor, this);
    m_badge->setObjectName(QStringLiteral("checkBadge"));
    top->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_feedbackChip = new IconChip(QStringLiteral("clock"), QString(), std::nullopt, this);
    m_feedbackChip->setObjectName(QStringLiteral("feedbackChip"));
    top->addWidget(m_feedbackChip, 0, Qt::AlignHCenter);
    return top;
}

QWidget* PlayerEndFace::buildCheckIn()
{
    m_checkIn = new Card(m_theme, this);
    m_checkIn->setObjectName(QStringLiteral("checkInCard"));
    m_checkIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_picker =
        new WeatherPicker(m_theme, QStringLiteral("How do you feel now?"), m_player.afterRating(), m_checkIn);
    m_picker->setObjectName(QStringLiteral("checkInPicker"));
    m_picker->setSizePolicy(QSizePolicy::Expanding, m_picker->sizePolicy().verticalPolicy());
    m_checkIn->addContent(m_picker);
    connect(m_picker, &WeatherPicker::stressChanged, this, &PlayerEndFace::chooseAfterRating);
    return m_checkIn;
}

QLayout* PlayerEndFace::buildLinks()
{
    auto* links = new QHBoxLayout;
    links->setSpacing(10);
    m_noteTile =
        new IconTile(m_theme, QStringLiteral("note"), QStringLiteral("Note"), false, std::nullopt, this);
    m_noteTile->setObjectName(QStringLiteral("noteTile"));
    m_homeTile =
        new IconTile(m_theme, QStringLiteral("home"), QStringLiteral("Home"), false, std::nullopt, this);
    m_homeTile->setObjectName(QStringLiteral("homeTile"));
    for (IconTile* tile : {m_noteTile, m_homeTile}) {
        tile->setSizePolicy(QSizePolicy::Expanding, tile->sizePolicy().verticalPolicy());
        // Equal stretch shares the width evenly: a row 410 wide, less the spacing of 10, gives
        // each tile 200.
        links->addWidget(tile, 1);
    }
    connect(m_noteTile, &IconTile::clicked, this, &PlayerEndFace::noteRequested);
    connect(m_homeTile, &IconTile::clicked, this, &PlayerEndFace::homeRequested);
    return links;
}

void PlayerEndFace::refresh()
{
    const QString feedback = m_player.feedback();
    m_feedbackChip->setVisible(!feedback.isEmpty());
    m_feedbackChip->setLabel(feedback);
    // Without a completion the card is hidden, so no rating can be picked from it.
    m_checkIn->setVisible(m_player.lastCompletion().has_value());
    // The picker is written only when it differs from the player, so a refresh that follows the
    // person's own choice leaves a matching picker alone.
    if (m_picker->stress() != m_player.afterRating()) {
        m_picker->setStress(m_player.afterRating());
    }
}

void PlayerEndFace::restyle()
{
    const Palette& p = m_theme.palette();
    m_badge->setTint(p.accentColor);
    m_feedbackChip->setTint(p.accentColor);
}

void PlayerEndFace::chooseAfterRating(int rating)
{
    // Read before the assignment: `checkInSaves` is given both the old and the new rating, and the
    // player is about to take the new one.
    const int before = m_player.afterRating();
    m_player.setAfterRating(rating);
    // Every choice is saved at once and replaces the earlier one in the same record; nothing chosen
    // and then "Skip" writes nothing.
    if (PlayerPresenter::checkInSaves(before, rating)) {
        m_player.saveAfterRating(rating);
    }
}

} // namespace veska
