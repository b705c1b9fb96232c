#include "shell/QuietOverlay.h"

#include "design/Typography.h"
#include "session/PlayerModel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

QWidget* QuietOverlay::sessionEndedContent(const std::function<void()>& action, QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("sessionEndedContent"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Rest easy."), content);
    title->setObjectName(QStringLiteral("sessionEndedTitle"));
    title->setFont(Typography::font(TextStyle::LargeTitle, parent));
    auto* line = new QLabel(QStringLiteral("Your session has ended."), content);
    line->setObjectName(QStringLiteral("sessionEndedLine"));
    line->setFont(Typography::font(TextStyle::Body, parent));
    auto* button = new QPushButton(QStringLiteral("Return to Orlenby"), content);
    button->setObjectName(QStringLiteral("returnButton"));
    QObject::connect(button, &QPushButton::clicked, content, [action] { action(); });
    for (QLabel* label : {title, line}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    column->addWidget(button, 0, Qt::AlignHCenter);
    return content;
}

QuietOverlay::QuietOverlay(PlayerModel& player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("quietOverlay"));
    setAccessibleName(QStringLiteral("Session ended"));
    QWidget* content = sessionEndedContent([this] { m_player.setQuietComplete(false); }, this);
    m_title = content->findChild<QLabel*>(QStringLiteral("sessionEndedTitle"));
    m_line = content->findChild<QLabel*>(QStringLiteral("sessionEndedLine"));
    m_return = content->findChild<QPushButton*>(QStringLiteral("returnButton"));
    // White on black whatever the theme: the screen is meant to be dark in a dark room.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    m_line->setPalette(white);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_line->setStyleSheet(QStringLiteral("color: white;"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    connect(&player, &PlayerModel::quietCompleteChanged, this, &QuietOverlay::follow);
    follow();
}

void QuietOverlay::follow()
{
    setVisible(m_player.quietComplete());
    if (isVisible()) {
        raise();
    }
}

void QuietOverlay::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// Everything beneath stays out of reach until the button is pressed.
void QuietOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
void QuietOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
void QuietOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace veska
