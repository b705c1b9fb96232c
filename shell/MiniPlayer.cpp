/*
 * Shows the loaded practice in a bar and turns clicks into a request to open the player or a pause
 * or resume call. The bar keeps no playback state: each player signal makes it read the player
 * again. Changes of practice, queue or pause run the full refresh, which ends in the clock refresh
 * that also runs alone on each elapsed tick. Theme changes go through a separate restyle.
 */
#include "shell/MiniPlayer.h"

#include "core/AppModel.h"
#include "design/Icons.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"
#include "shell/logic/Navigation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

namespace {

// Draws at twice the logical size for sharp edges on dense screens: a side of 11 gives 22 by 22
// pixels. The ratio is set before the painter starts, so drawing still uses coordinates from 0 to
// 11.
QPixmap symbolPixmap(const QString& symbol, const QColor& color, int side)
{
    QPixmap pixmap(QSize(side, side) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::draw(painter, QRectF(0, 0, side, side), symbol, color);
    return pixmap;
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A title containing markup such as "<b>" appears exactly as written.
    label->setTextFormat(Qt::PlainText);
    // Clicks on the texts belong to the button they sit on.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

MiniPlayer::MiniPlayer(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme), m_open(new QPushButton(this)),
      m_title(plainLabel(m_open)), m_queue(plainLabel(m_open)), m_clockIcon(plainLabel(m_open)),
      m_remaining(plainLabel(m_open)),
      m_pause(new RoundIcon(theme, QStringLiteral("pause"), QStringLiteral("Pause"), 44, true, this))
{
    setObjectName(QStringLiteral("miniPlayer"));
    m_open->setObjectName(QStringLiteral("miniPlayerButton"));
    m_title->setObjectName(QStringLiteral("miniPlayerTitle"));
    m_queue->setObjectName(QStringLiteral("miniPlayerQueue"));
    m_remaining->setObjectName(QStringLiteral("miniPlayerRemaining"));
    m_pause->setObjectName(QStringLiteral("miniPlayerPauseButton"));
    m_open->setFlat(true);
    m_open->setCursor(Qt::PointingHandCursor);

    auto* clockRow = new QHBoxLayout;
    clockRow->setSpacing(5);
    clockRow->addWidget(m_clockIcon);
    clockRow->addWidget(m_remaining);
    clockRow->addStretch(1);
    auto* label = new QVBoxLayout(m_open);
    label->setContentsMargins(8, 4, 8, 4);
    label->setSpacing(4);
    label->addWidget(m_title);
    label->addWidget(m_queue);
    label->addLayout(clockRow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(m_open);
    row->addStretch(1);
    row->addWidget(m_pause, 0, Qt::AlignVCenter);

    connect(m_open, &QPushButton::clicked, this, &MiniPlayer::openRequested);
    // The click leaves the icon alone; it changes in refresh() once the player reports its new
    // paused state.
    connect(m_pause, &QAbstractButton::clicked, this, [this] {
        if (m_player.paused()) {
            m_player.resume();
        } else {
            m_player.pause();
        }
    });
    connect(&player, &PlayerModel::practiceChanged, this, &MiniPlayer::refresh);
    connect(&player, &PlayerModel::queueChanged, this, &MiniPlayer::refresh);
    connect(&player, &PlayerModel::pausedChanged, this, &MiniPlayer::refresh);
    // Only the remaining time follows the clock; nothing else is redone four times a second.
    connect(&player, &PlayerModel::elapsedChanged, this, &MiniPlayer::refreshClock);
    connect(&theme, &Theme::changed, this, &MiniPlayer::restyle);
    // Fonts and the clock picture come first, because refresh() measures the button's layout with
    // them when a practice is loaded.
    restyle();
    refresh();
}

void MiniPlayer::restyle()
{
    m_title->setFont(Typography::font(TextStyle::Headline, this));
    m_queue->setFont(Typography::font(TextStyle::Caption, this));
    m_remaining->setFont(Typography::font(TextStyle::Caption, this));
    const bool light = Theme::isLight(m_theme.palette());
    m_clockIcon->setPixmap(symbolPixmap(QStringLiteral("clock"), LabelColors::primary(light), 11));
    update();
}

void MiniPlayer::refresh()
{
    const auto& practice = m_player.practice();
    // Without a practice the bar hides and the old texts stay in the labels, unseen until the next
    // practice replaces them.
    setVisible(practice.has_value());
    if (!practice) {
        return;
    }
    m_title->setText(practice->title);
    const auto& queue = m_player.queue();
    m_queue->setVisible(queue.has_value());
    if (queue) {
        m_queue->setText(
            Navigation::miniPlayerQueueText(queue->name, queue->index, qint64(queue->entries.size())));
    }
    const bool paused = m_player.paused();
    // The button names what a click will do, not the current state: a paused player shows "play"
    // and "Resume".
    m_pause->setIcon(paused ? QStringLiteral("play") : QStringLiteral("pause"));
    m_pause->setLabel(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    // Runs last because it builds the accessible name from the title set above and measures the
    // layout after the queue line was shown or hidden.
    refreshClock();
}

void MiniPlayer::refreshClock()
{
    m_remaining->setText(m_player.remainingText());
    // The labels are separate widgets and the button has no text of its own, so screen readers get
    // a joined name: "Body scan" with "4:00" left reads "Body scan, 4:00".
    m_open->setAccessibleName(m_title->text() + QStringLiteral(", ") + m_remaining->text());
    // A push button sizes itself from its own text and icon, not from a layout placed inside it.
    // Without this minimum the labels could be cut off.
    m_open->setMinimumSize(m_open->layout()->minimumSize());
}

void MiniPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = m_theme.palette();
    painter.fillRect(rect(), p.surfaceColor);
    // Painted after the background, which would otherwise cover this one-pixel line along the top
    // edge.
    painter.fillRect(QRect(0, 0, width(), 1), p.lineColor);
}

} // namespace veska
