#include "design/ChipRow.h"

#include "design/WrapLayout.h"

namespace veska {

ChipRow::ChipRow(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_flow(new WrapLayout(8, 8, this))
{
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipRow::addChip(QWidget* chip)
{
    m_flow->addWidget(chip);
}

void ChipRow::clear()
{
    while (QLayoutItem* item = m_flow->takeAt(0)) {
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
