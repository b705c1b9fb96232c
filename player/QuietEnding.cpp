/*
 * Paints a black cover over the parent widget while the player's quietComplete is set. The
 * button's action does no hiding itself: it clears the flag in the player, and
 * quietCompleteChanged then runs follow(), which sets the visibility. The size follows the parent
 * by two routes, a ParentChange event on the cover and an event filter that sees the parent's
 * resizes.
 */
#include "player/QuietEnding.h"

#include "player/PlayerView.h"
#include "session/PlayerModel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

QuietEnding::QuietEnding(PlayerModel& player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("quietOverlay"));
    QWidget* content = PlayerView::sessionEndedContent([this] { m_player.setQuietComplete(false); }, this);
    m_title = content->findChild<QLabel*>(QStringLiteral("sessionEndedTitle"));
    m_line = content->findChild<QLabel*>(QStringLiteral("sessionEndedLine"));
    m_return = content->findChild<QPushButton*>(QStringLiteral("returnButton"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    // No ParentChange reaches this class's event() for the parent given to the constructor, so the
    // first host is taken here.
    trackParent();
    connect(&player, &PlayerModel::quietCompleteChanged, this, &QuietEnding::follow);
    follow();
}

void QuietEnding::follow()
{
    setVisible(m_player.quietComplete());
    if (isVisible()) {
        if (parentWidget()) {
            setGeometry(parentWidget()->rect());
        }
        raise();
    }
}

// Whoever holds the cover may move it (the root view puts it on the window); it follows its parent.
void QuietEnding::trackParent()
{
    if (m_host == parentWidget()) {
        return;
    }
    // m_host is a QPointer and reads null once the old parent is destroyed, so the filter is taken
    // off a living widget only.
    if (m_host) {
        m_host->removeEventFilter(this);
    }
    m_host = parentWidget();
    if (m_host) {
        m_host->installEventFilter(this);
        setGeometry(m_host->rect());
    }
}

bool QuietEnding::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        trackParent();
    }
    return QWidget::event(event);
}

bool QuietEnding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void QuietEnding::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// Everything beneath stays out of reach until the button is pressed.
void QuietEnding::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handlers ignore mouse and wheel events, which would send them on to the
    // parent; accepting ends them here.
    event->accept();
}
void QuietEnding::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
void QuietEnding::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace veska
