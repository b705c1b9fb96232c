/*
 * Covers a window with a dimmed backdrop and a centred panel that holds a cancel button and a
 * navigator. present() fills the panel, remembers the focus, takes a picture of the window and
 * shows the sheet; dismiss() undoes this and emits dismissed(). While the sheet is up, m_presented
 * keeps Tab inside it and lets resizes and theme changes renew the picture. Painting copies that
 * picture, or lays a translucent fill when there is none.
 */
#include "design/SheetHost.h"

#include "design/FocusOrder.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/RoundedShapes.h"
#include "design/SheetBackdrop.h"
#include "design/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace veska {

namespace {

constexpr double backdropOpacity = 0.45;
constexpr int panelMargin = 40;
constexpr int maximumPanelWidth = 760;
constexpr double panelRadius = 14;

// The panel paints the page background so that the content sits on the theme's colour.
class SheetPanel : public QWidget {
public:
    SheetPanel(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        theme.repaintOnChange(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        Shapes::fillRounded(painter, QRectF(rect()), panelRadius, p.backgroundColor, p.lineColor);
    }

private:
    Theme& m_theme;
};

} // namespace

SheetHost::SheetHost(Theme& theme, QWidget* window)
    : QWidget(window), m_theme(theme), m_window(window), m_panel(new SheetPanel(theme, this)),
      m_cancel(new QToolButton(m_panel)), m_navigator(new Navigator(m_panel))
{
    setObjectName(QStringLiteral("SheetHost"));
    // The backdrop is no control: a click on it leaves the focus where it was, inside the sheet.
    setFocusPolicy(Qt::NoFocus);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 12, 4);
    bar->addWidget(m_cancel);
    bar->addStretch(1);
    auto* column = new QVBoxLayout(m_panel);
    // The margin of 1 keeps the content off the border line that the panel paints.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_navigator, 1);
    static_cast<QToolButton*>(m_cancel)->setAutoRaise(true);
    m_cancel->setIconSize(QSize(20, 20));
    connect(m_cancel, &QAbstractButton::clicked, this, &SheetHost::dismiss);
    connect(&theme, &Theme::changed, this, [this] {
        // After the pages beneath have taken the new theme.
        QTimer::singleShot(0, this, [this] {
            // Tested when the timer fires, as the sheet may have been dismissed since the theme
            // changed.
            if (m_presented) {
                takeBeneath();
            }
        });
    });
    if (window) {
        window->installEventFilter(this);
    }
    // An explicit hide keeps the sheet from appearing together with its window when that is shown
    // later.
    hide();
}

SheetHost* SheetHost::of(Theme& theme, QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window) {
        return nullptr;
    }
    // The lookup relies on the object name set in the constructor and finds only direct children,
    // so each window gets one sheet host, which the window owns as its parent.
    if (auto* existing =
            window->findChild<SheetHost*>(QStringLiteral("SheetHost"), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SheetHost(theme, window);
}

QWidget* SheetHost::content() const
{
    return m_navigator->rootPage();
}

void SheetHost::present(QWidget* content, const CancelItem& cancel)
{
    m_navigator->setRoot(content);
    const QColor tint = m_theme.palette().accentColor;
    if (cancel.symbol.isEmpty()) {
        m_cancel->setIcon(QIcon());
        m_cancel->setText(cancel.text);
        static_cast<QToolButton*>(m_cancel)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        m_cancel->setText(QString());
        m_cancel->setIcon(Icons::icon(cancel.symbol, tint, IconWeight::Medium, 40));
        static_cast<QToolButton*>(m_cancel)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    const QString name = cancel.accessibleName.isEmpty() ? cancel.text : cancel.accessibleName;
    m_cancel->setAccessibleName(name);
    m_cancel->setToolTip(name);
    // Only the first presentation records the focus. Presenting again while the sheet is up swaps
    // the content and keeps the original place to return to.
    if (!m_presented) {
        QWidget* before = QApplication::focusWidget();
        m_returnFocus = before && !isAncestorOf(before) ? before : nullptr;
    }
    if (!m_presented) {
        // Takes the window's size first, because takeBeneath() makes no picture while the two
        // sizes differ.
        cover();
        // On top first, so that everything else in the window counts as beneath.
        raise();
        takeBeneath();
    }
    m_presented = true;
    cover();
    show();
    raise();
    // The content's first control, else the cancellation item: never the nameless backdrop.
    QWidget* first = FocusOrder::firstControl(m_navigator);
    (first ? first : static_cast<QWidget*>(m_cancel))->setFocus(Qt::OtherFocusReason);
}

void SheetHost::dismiss()
{
    if (!m_presented) {
        return;
    }
    // Cleared before hide(): Qt moves the focus out of a widget being hidden through
    // focusNextPrevChild(), which would otherwise keep it inside the sheet.
    m_presented = false;
    hide();
    m_beneath = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_navigator->setRoot(nullptr);
    QWidget* back = m_returnFocus;
    m_returnFocus = nullptr;
    // The earlier widget may have been hidden or disabled meanwhile; the window's first control
    // then takes the focus.
    if (back && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    } else if (m_window) {
        if (QWidget* first = FocusOrder::firstControl(m_window)) {
            first->setFocus(Qt::OtherFocusReason);
        }
    }
    Q_EMIT dismissed();
}

QList<QWidget*> SheetHost::tabStops() const
{
    QList<QWidget*> stops;
    // The focus chain is a ring, so the walk ends when it comes back to the panel. Widgets with a
    // focus proxy are left out, as they only pass the focus on.
    for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel; w = w->nextInFocusChain()) {
        if (m_panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(m_panel) &&
            w->isEnabled() && !w->focusProxy()) {
            stops.append(w);
        }
    }
    return stops;
}

bool SheetHost::focusNextPrevChild(bool next)
{
    if (!m_presented) {
        return QWidget::focusNextPrevChild(next);
    }
    // Every Tab inside the sheet ends here (a widget hands the moves it does not take to its parent):
    // go round the sheet's own controls.
    QWidget* current = QApplication::focusWidget();
    // Follows proxies to the widget that really takes the focus, since tabStops() lists no widget
    // that has one.
    while (current && current->focusProxy()) {
        current = current->focusProxy();
    }
    if (QWidget* to = FocusOrder::step(tabStops(), current, next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Reported as handled even when there is no stop to go to, so Tab never leaves the sheet for
    // the window beneath.
    return true;
}

void SheetHost::cover()
{
    if (m_window) {
        setGeometry(m_window->rect());
    }
    // Called directly as well, because setting an unchanged size brings no resize event.
    placePanel();
}

void SheetHost::placePanel()
{
    const QRect area = rect().adjusted(panelMargin, panelMargin, -panelMargin, -panelMargin);
    // A window of 1000 by 700 leaves an area of 920 by 620, so the panel is 760 wide and starts at
    // x = 120. In a window narrower than both margins the width stops at 0.
    const int width = std::max(0, std::min(area.width(), maximumPanelWidth));
    m_panel->setGeometry(area.x() + (area.width() - width) / 2, area.y(), width, std::max(0, area.height()));
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        cover();
    }
    // The event is passed on, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void SheetHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
    if (m_presented) {
        takeBeneath();
    }
}

void SheetHost::takeBeneath()
{
    m_beneath = QPixmap();
    // A picture of another size would not line up with the sheet. Without one the sheet is not
    // opaque, and Qt has to paint the window beneath the translucent fill.
    if (!m_window || m_window->size() != size()) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        return;
    }
    QPixmap beneath = SheetBackdrop::beneath(m_window, this);
    {
        // The inner scope ends the painter before the pixmap is copied into m_beneath.
        QPainter painter(&beneath);
        // Dimmed once here, so a repaint is a copy and no translucent fill.
        painter.fillRect(QRect(QPoint(), m_window->size()),
                         QColor(0, 0, 0, int(std::lround(255 * backdropOpacity))));
    }
    m_beneath = beneath;
    // With the dimmed picture covering every pixel, Qt can skip painting what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

void SheetHost::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_beneath.isNull()) {
        SheetBackdrop::blit(painter, m_beneath, event->rect());
        return;
    }
    // An opacity of 0.45 gives an alpha of 115 (114.75 rounded).
    painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * backdropOpacity))));
}

void SheetHost::keyPressEvent(QKeyEvent* event)
{
    // Escape arrives here from a focused control that leaves it unhandled, as Qt passes ignored
    // keys up to the parent.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace veska
