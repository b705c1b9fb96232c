#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QScrollBar;
class QVBoxLayout;

namespace veska {

/// A column of rows that are made only as they come into view: it starts with one batch and adds the
/// next whenever the scroll area that holds it is scrolled (or tabbed, which scrolls the focused row
/// into view) near its end. A list of ten thousand records so builds a few dozen rows, not ten thousand.
class LazyColumn : public QWidget {
    Q_OBJECT

public:
    /// Makes the row at `index`, a child of `parent`.
    using RowFactory = std::function<QWidget*(std::size_t index, QWidget* parent)>;

    explicit LazyColumn(int spacing = 14, QWidget* parent = nullptr);

    /// Replaces every row: the old ones go (deleted once control returns to the event loop, so a row
    /// whose button started this may still finish its click), then as many new ones are made as were
    /// there before (at least one batch), so a change of the list keeps the place that was scrolled to.
    void setRows(std::size_t count, RowFactory make);

    std::size_t rowCount() const { return m_count; }
    /// How many rows exist now.
    std::size_t builtCount() const { return m_rows.size(); }
    /// A made row, or null.
    QWidget* row(std::size_t index) const;
    /// Makes the next batch (nothing when every row exists).
    void buildMore();

    static constexpr std::size_t batchSize = 20;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUpTo(std::size_t count);
    void attachToScrollArea();
    void fillView();

    QVBoxLayout* m_layout;
    RowFactory m_make;
    std::size_t m_count = 0;
    std::vector<QWidget*> m_rows;
    QPointer<QScrollBar> m_bar;
};

} // namespace veska
