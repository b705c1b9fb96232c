#include "design/EmptyState.h"

#include "design/IconBadge.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veska {

EmptyState::EmptyState(Theme& theme, const QString& icon, const QString& line, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_badge(new IconBadge(icon, 68)), m_line(new QLabel)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(12);
    stack->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(true);
    m_line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_line->setObjectName(QStringLiteral("emptyStateLine"));
    stack->addWidget(m_line);
    setLine(line);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&theme, &Theme::changed, this, &EmptyState::restyle);
    restyle();
}

void EmptyState::setLine(const QString& line)
{
    m_line->setText(line);
    setAccessibleName(line);
}

void EmptyState::restyle()
{
    const Palette p = m_theme.palette();
    m_badge->setTint(p.accentColor);
    QPalette colours = m_line->palette();
    colours.setColor(QPalette::WindowText, Theme::secondary(p));
    m_line->setPalette(colours);
    m_line->setFont(Typography::font(TextStyle::Body, this));
    update();
}

void EmptyState::changeEvent(QEvent* event)
{
    // The line's font is set on it, so it follows the window's text scale through its owner.
    if (event->type() == QEvent::FontChange) {
        m_line->setFont(Typography::font(TextStyle::Body, this));
    }
    QWidget::changeEvent(event);
}

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = m_theme.palette();
    Shapes::fillRounded(painter, QRectF(rect()), 18, p.surfaceColor, p.lineColor);
}

} // namespace veska
