#include "design/ChipStrip.h"

#include "design/WrapLayout.h"

namespace veska {

ChipStrip::ChipStrip(QWidget* parent) : QWidget(parent), m_row(new WrapLayout(8, 8, this))
{
    m_row->setContentsMargins(0, 2, 0, 2);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The chips take focus, one by one; the strip itself never does.
    setFocusPolicy(Qt::NoFocus);
}

void ChipStrip::addChip(QWidget* chip)
{
    chip->setParent(this);
    m_row->addWidget(chip);
}

void ChipStrip::clear()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        // A chip may be the sender of the signal that rebuilds the row, and a screen reader may
        // still hold it: it goes once control is back in the event loop.
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
}

} // namespace veska
