/*
 * Builds a modal card of fixed texts and buttons once, then only recolours it. Every click is
 * reduced to a choice number and a flag in answer(), which passes them to the player model and
 * changes nothing in the dialog itself. Fonts and colours that follow the theme are set in
 * restyle(), run once at the end of construction and again on each theme change.
 */
#include "player/AudioNotice.h"

#include "design/IconBadge.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

AudioNotice::AudioNotice(PlayerModel& player, Theme& theme, QWidget* parent)
    : CardSheet(theme, QString(), parent), m_player(player), m_theme(theme)
{
    setObjectName(QStringLiteral("audioNotice"));
    setWindowTitle(QStringLiteral("No audio added"));
    setAccessibleName(QStringLiteral("No audio added"));
    setModal(true);
    setMaximumCardWidth(480);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("noticeContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(16);
    auto* badge = new IconBadge(QStringLiteral("mute"), 72, theme.palette().accentColor, content);
    badge->setObjectName(QStringLiteral("noticeBadge"));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto* title = new QLabel(QStringLiteral("No audio added"), content);
    title->setObjectName(QStringLiteral("noticeTitleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    m_title = title;
    column->addWidget(title);
    auto* line =
        new QLabel(QStringLiteral("Admin hasn't set a recording or sound for this practice."), content);
    line->setObjectName(QStringLiteral("noticeLineLabel"));
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    m_line = line;
    column->addWidget(line);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_voice =
        new IconTile(theme, QStringLiteral("volume"), QStringLiteral("Voice"), false, std::nullopt, content);
    m_voice->setObjectName(QStringLiteral("noticeVoiceTile"));
    m_sound =
        new IconTile(theme, QStringLiteral("waves"), QStringLiteral("Sound"), false, std::nullopt, content);
    m_sound->setObjectName(QStringLiteral("noticeSoundTile"));
    m_silence =
        new IconTile(theme, QStringLiteral("quiet"), QStringLiteral("Silence"), false, std::nullopt, content);
    m_silence->setObjectName(QStringLiteral("noticeSilenceTile"));
    // Equal stretch and an expanding width share the row evenly: a row 440 wide loses two gaps of
    // 10 and leaves 140 for each tile. The vertical policy stays the tile's own.
    for (IconTile* tile : {m_voice, m_sound, m_silence}) {
        tile->setSizePolicy(QSizePolicy::Expanding, tile->sizePolicy().verticalPolicy());
        row->addWidget(tile, 1);
    }
    column->addLayout(row);

    auto* dontShow = new QPushButton(QStringLiteral("Don't show again"), content);
    dontShow->setObjectName(QStringLiteral("dontShowAgainButton"));
    dontShow->setFlat(true);
    dontShow->setCursor(Qt::PointingHandCursor);
    m_dontShow = dontShow;
    column->addWidget(dontShow, 0, Qt::AlignHCenter);

    setContent(content);

    // The numbers are the model's choices: 0 voice, 1 sound, 2 silence. They must stay in step
    // with what answerMediaNotice() expects, as nothing here checks them.
    connect(m_voice, &IconTile::clicked, this, [this] { answer(0, false); });
    connect(m_sound, &IconTile::clicked, this, [this] { answer(1, false); });
    connect(m_silence, &IconTile::clicked, this, [this] { answer(2, false); });
    // Declining future notices also answers the present one, as silence: choice 2 again, but with
    // the flag set.
    connect(dontShow, &QPushButton::clicked, this, [this] { answer(2, true); });
    // With this dialog as the receiver, Qt drops the connection when the dialog is destroyed, so a
    // longer-lived theme never calls into a dead one.
    connect(&theme, &Theme::changed, this, &AudioNotice::restyle);
    // Must come last: it uses the labels and button stored above and looks the badge up among the
    // dialog's descendants.
    restyle();
}

void AudioNotice::answer(int choice, bool dontAskAgain)
{
    // The player reports an engine that would not start through the model's message; the notice
    // closes all the same (the owner follows `mediaNotice`).
    m_player.answerMediaNotice(choice, dontAskAgain);
}

void AudioNotice::restyle()
{
    const Palette& p = m_theme.palette();
    m_title->setFont(m_theme.displayFont(22));
    m_line->setFont(Typography::font(TextStyle::Footnote, this));
    // Starts from a copy of the label's palette so that only the text colour changes and the other
    // roles are kept.
    QPalette primary = m_title->palette();
    primary.setColor(QPalette::WindowText, Theme::primary(p));
    m_title->setPalette(primary);
    QPalette secondary = m_line->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondary(p));
    m_line->setPalette(secondary);
    m_dontShow->setFont(Typography::font(TextStyle::Footnote, this));
    m_dontShow->setIcon(Icons::icon(QStringLiteral("eye.slash"), Theme::secondary(p)));
    m_dontShow->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
                                  .arg(Theme::secondary(p).name()));
    // The badge has no member, so it is found by the object name given in the constructor; the two
    // strings must match, since the result is used without a null check.
    findChild<IconBadge*>(QStringLiteral("noticeBadge"))->setTint(p.accentColor);
    update();
}

} // namespace veska
