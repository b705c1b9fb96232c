#include "design/LazyColumn.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace veska {

LazyColumn::LazyColumn(int spacing, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void LazyColumn::setRows(std::size_t count, RowFactory make)
{
    const std::size_t keep = std::max(m_rows.size(), batchSize);
    for (QWidget* row : m_rows) {
        row->hide();
        m_layout->removeWidget(row);
        row->deleteLater();
    }
    m_rows.clear();
    m_make = std::move(make);
    m_count = count;
    buildUpTo(std::min(keep, m_count));
    attachToScrollArea();
}

QWidget* LazyColumn::row(std::size_t index) const
{
    return index < m_rows.size() ? m_rows[index] : nullptr;
}

void LazyColumn::buildMore()
{
    buildUpTo(std::min(m_rows.size() + batchSize, m_count));
}

void LazyColumn::buildUpTo(std::size_t count)
{
    while (m_rows.size() < count) {
        QWidget* row = m_make(m_rows.size(), this);
        m_layout->addWidget(row);
        m_rows.push_back(row);
    }
}

void LazyColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    attachToScrollArea();
    fillView();
}

void LazyColumn::attachToScrollArea()
{
    if (m_bar) {
        return;
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            m_bar = area->verticalScrollBar();
            // Queued: the range changes inside a layout pass, and rows are better added after it.
            connect(m_bar, &QScrollBar::valueChanged, this, &LazyColumn::fillView, Qt::QueuedConnection);
            connect(m_bar, &QScrollBar::rangeChanged, this, &LazyColumn::fillView, Qt::QueuedConnection);
            return;
        }
    }
}

void LazyColumn::fillView()
{
    if (!m_bar || !isVisible() || m_rows.size() >= m_count) {
        return;
    }
    // Within one and a half screens of the end: the next rows are needed soon.
    const int viewport = std::max(m_bar->pageStep(), 1);
    if (m_bar->maximum() - m_bar->value() < viewport + viewport / 2) {
        buildMore();
    }
}

} // namespace veska
