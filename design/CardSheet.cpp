/*
 * Lays a modal card over its host widget, dimming the host and drawing a soft shadow around the
 * card. `cover` matches the sheet to the host, `placeCard` sizes and centres the card within it,
 * and `takeBeneath` then stores the host's picture with the dimming and shadow already painted in.
 * Painting normally just copies from that stored pixmap, so whatever moves the card, resizes the
 * host or changes the theme has to lead to a new one. The sheet also keeps Tab within the card.
 */
#include "design/CardSheet.h"

#include "design/FocusOrder.h"
#include "design/RoundedShapes.h"
#include "design/SheetBackdrop.h"
#include "design/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

constexpr double backdropOpacity = 0.45;
constexpr double cardRadius = 16;
constexpr int cardPadding = 20;
// Both the number of shadow rings and how many points the outermost one reaches beyond the card.
constexpr int shadowDepth = 12;

// The card paints its own face so that the content sits on the page colour inside a visible frame.
class SheetCard : public QWidget {
public:
    SheetCard(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("sheetCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = m_theme.palette();
        Shapes::fillRounded(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius,
                            p.backgroundColor, p.lineColor);
    }

private:
    Theme& m_theme;
};

} // namespace

CardSheet::CardSheet(Theme& theme, const QString& heading, QWidget* host)
    : QDialog(host, Qt::Widget), m_theme(theme)
{
    // A child, not a window: it lies inside the host under every window manager (never over the menu
    // bar or beyond the window's edge) and a grab of the window shows it.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NoSystemBackground);
    m_card = new SheetCard(theme, this);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(14);
    if (!heading.isEmpty()) {
        m_heading = new QLabel(heading, m_card);
        m_heading->setObjectName(QStringLiteral("sheetHeadingLabel"));
        // Markup characters in a heading are shown literally rather than interpreted.
        m_heading->setTextFormat(Qt::PlainText);
        m_heading->setWordWrap(true);
        column->addWidget(m_heading);
    }
    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("sheetScrollArea"));
    // No stop of its own: the focus opens on the card's first control, not on a nameless pane, and
    // moving it scrolls the content.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    // The host's resizes arrive through this filter; without a host the sheet keeps whatever
    // geometry it is given.
    if (host) {
        host->installEventFilter(this);
    }
    connect(&theme, &Theme::changed, this, &CardSheet::restyle);
    // Styled before it is placed, because the heading's font decides the height that `placeCard`
    // measures.
    restyle();
    cover();
}

void CardSheet::setContent(QWidget* content)
{
    content->setAutoFillBackground(false);
    // The scroll area takes ownership of the content and deletes any content set earlier.
    m_scroll->setWidget(content);
    // Watched for layout requests, so that the card follows content that grows or shrinks while it
    // is open.
    content->installEventFilter(this);
    placeCard();
}

void CardSheet::setMaximumCardWidth(int width)
{
    m_maximumWidth = width;
    placeCard();
}

void CardSheet::restyle()
{
    // After the host beneath has taken the new theme.
    QTimer::singleShot(0, this, &CardSheet::takeBeneath);
    if (m_heading) {
        m_heading->setFont(m_theme.displayFont(22));
        QPalette text = m_heading->palette();
        text.setColor(QPalette::WindowText, Theme::primary(m_theme.palette()));
        m_heading->setPalette(text);
    }
    update();
}

void CardSheet::cover()
{
    if (QWidget* host = parentWidget()) {
        setGeometry(host->rect());
    }
    placeCard();
}

void CardSheet::placeCard()
{
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // The lower bound of 0 covers a host narrower than its two margins.
    const int width = std::max(0, std::min(area.width(), m_maximumWidth));
    const QMargins frame = m_card->layout()->contentsMargins();
    int height = frame.top() + frame.bottom();
    if (m_heading) {
        // The heading wraps, so its height depends on the width chosen above. With 40 of padding,
        // a heading 30 high, 14 of spacing and content 300 high, the card is 384 high.
        height +=
            m_heading->heightForWidth(width - frame.left() - frame.right()) + m_card->layout()->spacing();
    }
    if (QWidget* content = m_scroll->widget()) {
        const int inner = width - frame.left() - frame.right();
        height +=
            content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    }
    // Content taller than the area leaves the card at the area's height, and the scroll area takes
    // up the rest.
    height = std::max(0, std::min(height, area.height()));
    const QRect placed(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                       height);
    if (placed != m_card->geometry()) {
        m_card->setGeometry(placed);
        // While hidden no picture is needed; `showEvent` takes one.
        if (isVisible()) {
            takeBeneath(); // the shadow moved with the card
        }
    }
}

void CardSheet::takeBeneath()
{
    QWidget* host = parentWidget();
    // The old picture is dropped first, so an early return below leaves `paintEvent` drawing the
    // backdrop directly. Opaque painting must be off for that, since the translucent backdrop
    // needs the host painted behind it.
    m_beneath = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The picture stands for the whole host, so it is usable only while the sheet covers the host
    // exactly.
    if (!host || !isVisible() || geometry() != host->rect()) {
        return;
    }
    QPixmap beneath = SheetBackdrop::beneath(host, this);
    {
        QPainter painter(&beneath);
        paintBackdrop(painter);
    }
    m_beneath = beneath;
    // The picture already includes the host, so Qt need not paint the host behind the sheet on
    // each update.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

bool CardSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        cover();
        if (isVisible()) {
            takeBeneath();
        }
    } else if (m_scroll && watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest) {
        placeCard();
    }
    return QDialog::eventFilter(watched, event);
}

void CardSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Geometry comes before the picture, because `takeBeneath` gives up when the sheet does not
    // match its host.
    cover();
    raise();
    takeBeneath();
    if (QWidget* first = FocusOrder::firstControl(m_card)) {
        first->setFocus(Qt::PopupFocusReason);
    }
}

bool CardSheet::focusNextPrevChild(bool next)
{
    // A modal sheet keeps Tab among its own controls, in the order they are read.
    QList<QWidget*> order;
    for (QWidget* widget : FocusOrder::visualOrder(m_card)) {
        // Controls that are hidden, disabled or focusable only by click are left out, so Tab
        // cannot land on them.
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            order << widget;
        }
    }
    QWidget* to = FocusOrder::step(order, focusWidget(), next);
    if (!to) {
        return false;
    }
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Only descendants of the scrolled content can be scrolled into view; a control elsewhere in
    // the card needs no scrolling.
    if (m_scroll->widget() && m_scroll->widget()->isAncestorOf(to)) {
        m_scroll->ensureWidgetVisible(to);
    }
    return true;
}

void CardSheet::paintBackdrop(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // An opacity of 0.45 gives an alpha of 115 (114.75 rounded).
    painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * backdropOpacity))));
    // A soft shadow: a few widening, fading rounded rings under the card.
    const QRectF card = QRectF(m_card->geometry()).translated(0, 4);
    painter.setPen(Qt::NoPen);
    for (int step = shadowDepth; step > 0; --step) {
        const double grow = step;
        // Each ring is a filled shape of alpha 5 (60 / 12), and the rings overlap: the outermost
        // band gets one layer, while next to the card all 12 add up to about 21% black.
        painter.setBrush(QColor(0, 0, 0, int(60.0 / shadowDepth)));
        // The radius grows with the ring, from 17 to 28, so the corners stay concentric with the
        // card's.
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), cardRadius + grow,
                                cardRadius + grow);
    }
}

void CardSheet::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_beneath.isNull()) {
        // Only the exposed part is copied, which keeps small repaints above the sheet cheap.
        SheetBackdrop::blit(painter, m_beneath, event->rect());
        return;
    }
    paintBackdrop(painter);
}

} // namespace veska
