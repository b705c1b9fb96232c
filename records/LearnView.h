#pragma once

#include "core/Learning.h"
#include "design/CanvasPage.h"
#include "records/LibraryLinks.h"

#include <vector>

class QPushButton;
class QToolButton;

namespace veska {

class AppModel;
class Theme;

/// The learning library ("Discover & learn." / "Learn"): the flexible programmes, each a closed
/// disclosure whose day cards offer "Save this day as a routine", and the book cards with their
/// publisher link (https only), "Bookmark" / "Remove bookmark" and "Try a practice". Writes run in
/// `AppModel::attempt`; the page redraws when the library, the catalog or the records change.
class LearnView : public CanvasPage {
    Q_OBJECT

public:
    LearnView(AppModel& model, Theme& theme, LibraryLinks links = {}, QWidget* parent = nullptr);

    /// Saves day `position` (0 is day 1) of `programme` as a new routine.
    void saveDay(const Programme& programme, int position);
    /// Deletes the book's bookmark, or saves one ("book_" + id) when it has none.
    void toggleBookmark(const Book& book);

    /// One disclosure per programme, in library order.
    const std::vector<QToolButton*>& disclosures() const { return m_disclosures; }
    /// The book cards, in library order.
    const std::vector<QWidget*>& bookCards() const { return m_books; }

private:
    void rebuild();
    void restyle();
    QWidget* buildProgramme(const Programme& programme, QWidget* parent);
    QWidget* buildBook(const Book& book, QWidget* parent);

    AppModel& m_model;
    Theme& m_theme;
    LibraryLinks m_links;
    QWidget* m_body = nullptr;
    std::vector<QToolButton*> m_disclosures;
    std::vector<QWidget*> m_books;
    std::vector<bool> m_open;
};

} // namespace veska
