/*
 * Keeps one card per practice in a column grid and rebuilds the order whenever the list is
 * replaced. setItems empties the layout, reuses cards whose visible facts are unchanged, creates
 * the missing ones and discards the rest. The layout's order is the item order, which cards relies
 * on.
 */
#include "shell/CardGrid.h"

#include "design/ColumnGridLayout.h"
#include "shell/PracticeCard.h"

#include <map>

namespace veska {

namespace {

// Whether a card drawn for `a` shows `b` just as well (the catalog may have changed meanwhile).
bool sameFace(const Practice& a, const Practice& b)
{
    // An equal id is not enough: a changed title or image needs a new card.
    return a.id == b.id && a.title == b.title && a.method == b.method && a.duration == b.duration &&
           a.sound == b.sound && a.audioAsset == b.audioAsset && a.imageAsset == b.imageAsset;
}

} // namespace

CardGrid::CardGrid(AppModel& model, PlayerModel& player, Theme& theme, std::vector<Practice> items,
                   QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme),
      m_layout(new ColumnGridLayout(minimumColumnWidth, spacing, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setItems(std::move(items));
}

void CardGrid::setItems(std::vector<Practice> items)
{
    // Cards of practices that stay are kept (with their photos); the others go.
    std::multimap<QString, PracticeCard*> existing;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (auto* card = qobject_cast<PracticeCard*>(item->widget())) {
            existing.emplace(card->practice().id, card);
        }
        // This frees only the layout's item; the card widget lives on as a child of the grid.
        delete item;
    }
    m_items = std::move(items);
    for (const Practice& practice : m_items) {
        PracticeCard* card = nullptr;
        const auto it = existing.find(practice.id);
        if (it != existing.end() && sameFace(it->second->practice(), practice)) {
            card = it->second;
            // Taken out so that a duplicate id cannot claim the same card, and the clean-up below
            // does not delete it.
            existing.erase(it);
        } else {
            card = new PracticeCard(m_model, m_player, m_theme, practice, this);
        }
        m_layout->addWidget(card);
        card->show();
    }
    for (auto& [id, card] : existing) {
        // deleteLater waits for the event loop, so the card is hidden now to keep it from
        // lingering over the new grid.
        card->hide();
        card->deleteLater();
    }
    updateGeometry();
}

std::vector<PracticeCard*> CardGrid::cards() const
{
    std::vector<PracticeCard*> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* card = qobject_cast<PracticeCard*>(m_layout->itemAt(i)->widget())) {
            result.push_back(card);
        }
    }
    return result;
}

int CardGrid::columnCount() const
{
    // At a width of 800 this is 2, since three columns need 3 * 260 + 2 * 14 = 808.
    return ColumnGridLayout::columnsFor(contentsRect().width(), minimumColumnWidth, spacing);
}

} // namespace veska
