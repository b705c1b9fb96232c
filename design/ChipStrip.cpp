#include "design/ChipStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QScrollBar>
#include <QWheelEvent>

namespace veska {

ChipStrip::ChipStrip(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chips take focus, one by one; the strip itself never does.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    m_row = new QHBoxLayout(inner);
    m_row->setContentsMargins(0, 2, 0, 2);
    m_row->setSpacing(8);
    m_row->addStretch(1);
    setWidget(inner);
    // setWidget turns background filling on; the strip shows whatever lies beneath it.
    inner->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    fitHeight();
}

void ChipStrip::addChip(QWidget* chip)
{
    m_row->insertWidget(m_row->count() - 1, chip, 0, Qt::AlignVCenter);
    chip->installEventFilter(this);
    fitHeight();
}

void ChipStrip::clear()
{
    while (m_row->count() > 1) {
        QLayoutItem* item = m_row->takeAt(0);
        // A chip may be the sender of the signal that rebuilds the row, and a screen reader may
        // still hold it: it goes once control is back in the event loop.
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    fitHeight();
}

QSize ChipStrip::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), widget()->sizeHint().height());
}

QSize ChipStrip::minimumSizeHint() const
{
    return QSize(0, widget()->sizeHint().height());
}

void ChipStrip::wheelEvent(QWheelEvent* event)
{
    // A strip has no vertical extent to scroll: turn the wheel into sideways movement.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}

bool ChipStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange) {
        fitHeight();
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* chip = qobject_cast<QWidget*>(watched)) {
            ensureWidgetVisible(chip, 8, 0);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ChipStrip::fitHeight()
{
    widget()->adjustSize();
    setFixedHeight(widget()->sizeHint().height());
    updateGeometry();
}

} // namespace veska
