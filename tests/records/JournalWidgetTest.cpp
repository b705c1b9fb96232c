/*
 * Drives the journal page and the trends page through saved records and simulated clicks, and
 * checks what a person would then see or find in the store, on the clipboard and on disk. Both
 * fixtures build on one shared fixture that supplies the model and the navigator, and their
 * `open()` hosts a fresh page on it. A record saved before `open()` tests the first build of a
 * page, one saved after it tests the update of a live page. Rows change when the event loop runs,
 * so `texts()` settles before it reads, while code that reads rows directly may have to settle
 * first.
 */
#include "RecordsWidgetFixture.h"

#include "core/FileSaver.h"
#include "core/FileWriter.h"
#include "core/Insights.h"
#include "core/RecordStore.h"
#include "core/VeskaError.h"
#include "design/Card.h"
#include "design/ChipToggle.h"
#include "design/EmptyState.h"
#include "design/IconChip.h"
#include "design/LazyColumn.h"
#include "design/ShareButton.h"
#include "design/Theme.h"
#include "records/BodyMapCard.h"
#include "records/EntryView.h"
#include "records/JournalView.h"
#include "records/ObservationView.h"
#include "records/TrendsView.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace veska::test {
namespace {

// Without a third argument the rating is 5; `std::nullopt` leaves the key out altogether. That
// keeps a missing rating apart from a present one that cannot be read, such as the text "nan".
Payload entry(const QString& type, const QString& date, std::optional<JSONValue> rating = JSONValue(5))
{
    Payload p{{PayloadKey::type, JSONValue(type)}};
    // Tests for null, not for empty: `QString()` gives an entry without a date key, while an empty
    // literal would be stored as a date.
    if (!date.isNull()) {
        p[PayloadKey::date] = JSONValue(date);
    }
    if (rating) {
        p[PayloadKey::rating] = *rating;
    }
    return p;
}

/// The texts of the labels inside `widget` with this object name that a person sees, in creation order.
QStringList texts(const QWidget* widget, const QString& name)
{
    // Rows added to a shown page appear (and replaced ones go) once the event loop has run.
    RecordsFixture::settle();
    QStringList out;
    // The search goes through all descendants, and a null name matches labels of any name. The
    // first journal test uses that to count every label on a card.
    for (const QLabel* label : widget->findChildren<QLabel*>(name)) {
        // Visibility is judged relative to `widget`, so a label counts even if the window around
        // it is hidden, but not if it or a parent below `widget` was hidden.
        if (label->isVisibleTo(widget)) {
            out << label->text();
        }
    }
    return out;
}

// `settingsPage` stays null until the page calls the factory given to it in `open()`. The fixture
// keeps the pointer for comparison and does not delete the page itself.
struct JournalFixture : RecordsFixture {
    QWidget* settingsPage = nullptr;

    JournalView* open()
    {
        return host(new JournalView(*model, model.theme(), nullptr, [this] {
            settingsPage = new QWidget;
            settingsPage->setObjectName(QStringLiteral("settingsStandIn"));
            return settingsPage;
        }));
    }
    // Reads the built rows, not all rows, so for a long list this is just its beginning. It does
    // not settle, so after a change to a shown page the caller has to do that first.
    static QStringList cardIds(const JournalView& view)
    {
        QStringList ids;
        for (std::size_t i = 0; i < view.entryList()->builtCount(); ++i) {
            ids << view.entryList()->row(i)->property("recordId").toString();
        }
        return ids;
    }
    // The label must match exactly, including case. With no match the result is null, and the
    // callers here use it unchecked, so they must pass a label that exists.
    static ChipToggle* chip(const JournalView& view, const QString& label)
    {
        for (ChipToggle* c : view.filterChips()) {
            if (c->label() == label) {
                return c;
            }
        }
        return nullptr;
    }
};

TEST_F(JournalFixture, EntriesAreListedNewestFirstByTheirDateText)
{
    // The records are saved in an order that differs from the expected one. "2025-03-01T22:30:00Z"
    // begins with "2025-03-01" and is longer, so as text it is the greater of the two and "moment"
    // comes before "day". The entry without a date goes last.
    save(RecordKind::journal, entry(QStringLiteral("stress"), QString()), QStringLiteral("dateless"));
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-01")),
         QStringLiteral("day"));
    save(RecordKind::journal, entry(QStringLiteral("sleep"), QStringLiteral("2025-03-01T22:30:00Z")),
         QStringLiteral("moment"));
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-02")),
         QStringLiteral("newest"));
    JournalView* view = open();
    EXPECT_EQ(view->title(), QStringLiteral("Notice what helps."));
    EXPECT_EQ(view->subtitle(), QStringLiteral("Private journal"));
    EXPECT_EQ(view->accountChip()->label(), QStringLiteral("Only on this device"));
    EXPECT_EQ(cardIds(*view), (QStringList{"newest", "moment", "day", "dateless"}));
    EXPECT_EQ(texts(view->entryList()->row(1), QString()).size(), 2); // "Sleep" and the rating
    const auto* dateChip = view->entryList()->row(1)->findChild<IconChip*>(QStringLiteral("dateChip"));
    // The chip shows just the day, although this record's date carries a time as well.
    EXPECT_EQ(dateChip->label(), QStringLiteral("2025-03-01"));
    EXPECT_FALSE(view->emptyState()->isVisible());
}

TEST_F(JournalFixture, TheFilterShowsExactTypesAndTheRightEmptyState)
{
    JournalView* view = open();
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_EQ(view->emptyState()->lineLabel()->text(), QStringLiteral("No entries yet"));
    // Choosing a filter while there are no entries at all keeps the first sentence; "Nothing in
    // this view" is for entries that exist but are filtered out.
    QTest::mouseClick(chip(*view, QStringLiteral("Sleep")), Qt::LeftButton);
    EXPECT_EQ(view->emptyState()->lineLabel()->text(), QStringLiteral("No entries yet"));

    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-02")));
    // Differs from the type before it in the capital letter alone, so it falls under neither the
    // "Sleep" nor the "Stress" chip.
    save(RecordKind::journal, entry(QStringLiteral("Stress"), QStringLiteral("2025-03-03")),
         QStringLiteral("odd"));
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_EQ(view->emptyState()->lineLabel()->text(), QStringLiteral("Nothing in this view"));
    // The saves above refreshed the open page; the chosen filter has to survive that refresh.
    EXPECT_TRUE(chip(*view, QStringLiteral("Sleep"))->isOn());
    EXPECT_FALSE(chip(*view, QStringLiteral("All"))->isOn());

    // One of the two entries is left, because the chip compares types with their case.
    QTest::mouseClick(chip(*view, QStringLiteral("Stress")), Qt::LeftButton);
    EXPECT_EQ(view->visibleEntries().size(), 1u);
    QTest::mouseClick(chip(*view, QStringLiteral("All")), Qt::LeftButton);
    // `cardIds()` below reads the rows directly, so the rows of the previous filter have to be
    // gone by then.
    settle();
    ASSERT_EQ(view->visibleEntries().size(), 2u);
    // "Stress" with a capital is only under "All", with the note icon and its header as written.
    EXPECT_EQ(cardIds(*view).front(), QStringLiteral("odd"));
    EXPECT_EQ(texts(view->entryList()->row(0), QStringLiteral("typeLabel")), QStringList{"Stress"});
    EXPECT_FALSE(view->emptyState()->isVisible());
}

TEST_F(JournalFixture, CardsShowTheTruncatedRatingTheNoteAsPlainTextAndSleepHours)
{
    // The four dates run backwards from 5 to 2 March, so rows 0 to 3 appear in the order of
    // saving. The ratings cover a number kept as text, a fraction, a missing value and text that
    // is no usable number.
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-05"), JSONValue("8")));
    Payload sleep = entry(QStringLiteral("sleep"), QStringLiteral("2025-03-04"), JSONValue(9.9));
    sleep[PayloadKey::hours] = JSONValue(QStringLiteral("7.5"));
    sleep[PayloadKey::note] = JSONValue(QStringLiteral("<i>slept</i>"));
    save(RecordKind::journal, sleep);
    Payload stress = entry(QStringLiteral("stress"), QStringLiteral("2025-03-03"), std::nullopt);
    // Hours on an entry that is not about sleep: the value is stored, but row 2 must not get an
    // hours chip.
    stress[PayloadKey::hours] = JSONValue(7);
    save(RecordKind::journal, stress);
    save(RecordKind::journal,
         entry(QStringLiteral("stress"), QStringLiteral("2025-03-02"), JSONValue("nan")));
    JournalView* view = open();
    QStringList ratings;
    for (std::size_t i = 0; i < 4; ++i) {
        ratings << texts(view->entryList()->row(i), QStringLiteral("ratingLabel"));
    }
    // 9.9 is cut to 9, not rounded to 10, and both the missing rating and "nan" are shown as 0.
    EXPECT_EQ(ratings, (QStringList{"8", "9", "0", "0"}));
    QWidget* sleepCard = view->entryList()->row(1);
    // Named, so that its buttons can be told from those of the other cards.
    EXPECT_EQ(sleepCard->accessibleName(), QStringLiteral("Sleep, 9 out of 10, 2025-03-04"));
    const auto* note = sleepCard->findChild<QLabel*>(QStringLiteral("noteLabel"));
    ASSERT_NE(note, nullptr);
    // With automatic text detection the label could render the tags as italics; plain text keeps
    // what the person typed.
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_EQ(note->text(), QStringLiteral("<i>slept</i>"));
    const auto* hours = sleepCard->findChild<IconChip*>(QStringLiteral("hoursChip"));
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->label(), QStringLiteral("7.5 h"));
    EXPECT_EQ(view->entryList()->row(2)->findChild<IconChip*>(QStringLiteral("hoursChip")), nullptr);
    auto* edit = sleepCard->findChild<QAbstractButton*>(QStringLiteral("editButton"));
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Edit entry"));
    EXPECT_EQ(sleepCard->findChild<QAbstractButton*>(QStringLiteral("deleteButton"))->accessibleName(),
              QStringLiteral("Delete entry"));
    QTest::mouseClick(edit, Qt::LeftButton);
    // The click on the card must open the editor already filled from that record, with the hours
    // as the text that was stored.
    auto* editor = qobject_cast<EntryView*>(navigator.topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form().hours, QStringLiteral("7.5"));
}

TEST_F(JournalFixture, DeletingAsksFirstAndLeavesAPendingTombstone)
{
    const QString id =
        save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-02")));
    JournalView* view = open();
    // Looks the button up at each use, because the row may have been rebuilt since the last one
    // and a kept pointer could then dangle.
    auto deleteButton = [&] {
        return view->entryList()->row(0)->findChild<QAbstractButton*>(QStringLiteral("deleteButton"));
    };
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    // The click has returned while the box is still open, so the page must show it without
    // blocking. A nested event loop would hold the test at the click.
    QMessageBox* box = view->deleteDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete this entry?"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(view->deleting()->id, id);
    // Cancelling has to clear the remembered record as well as close the box, and leave the stored
    // record and the list as they were.
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->deleting().has_value());
    EXPECT_FALSE(record(id)->deleted);
    EXPECT_EQ(view->visibleEntries().size(), 1u);

    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    // Fetched again, since the box of the cancelled attempt need not be the one now shown.
    box = view->deleteDialog();
    ASSERT_NE(box, nullptr);
    // The confirm button is a custom one found by its object name, unlike Cancel, which is a
    // standard button of the box.
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete entry"));
    EXPECT_EQ(box->buttonRole(confirm), QMessageBox::DestructiveRole);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->deleting().has_value());
    // The record can still be looked up after the deletion: it stays as a deleted record that is
    // pending, and the page leaves it out of the list.
    EXPECT_TRUE(record(id)->deleted);
    EXPECT_TRUE(record(id)->isPending());
    EXPECT_EQ(view->emptyState()->lineLabel()->text(), QStringLiteral("No entries yet"));
    EXPECT_TRUE(view->emptyState()->isVisible());
}

TEST_F(JournalFixture, TheTilesOpenTheEditorTheTrendsAndTheSettings)
{
    JournalView* view = open();
    ASSERT_EQ(view->linkTiles().size(), 3u);
    const QStringList names = {view->linkTiles()[0]->accessibleName(), view->linkTiles()[1]->accessibleName(),
                               view->linkTiles()[2]->accessibleName()};
    EXPECT_EQ(names, (QStringList{"Add", "Patterns", "Export"}));
    QTest::mouseClick(view->linkTiles()[0], Qt::LeftButton);
    EXPECT_NE(qobject_cast<EntryView*>(navigator.topPage()), nullptr);
    // Takes the opened page off again, so that the next check of the top page can be met only by
    // what the next tile opens.
    navigator.pop();
    QTest::mouseClick(view->linkTiles()[1], Qt::LeftButton);
    EXPECT_NE(qobject_cast<TrendsView*>(navigator.topPage()), nullptr);
    navigator.pop();
    QTest::mouseClick(view->linkTiles()[2], Qt::LeftButton);
    // Holds only if the click ran the factory: otherwise `settingsPage` is still null and the
    // journal is on top.
    EXPECT_EQ(navigator.topPage(), settingsPage);
    // The tile acts as a link and must not stay checked after it was used.
    EXPECT_FALSE(view->linkTiles()[2]->isChecked());
}

TEST_F(JournalFixture, TenThousandEntriesBuildOnlyTheCardsInView)
{
    std::vector<LocalRecord> many;
    for (int i = 0; i < 10000; ++i) {
        // `i % 2000` spreads the entries over 2000 days, five to a day, so equal dates occur too.
        // The ids "e0" to "e9999" stay distinct.
        many.push_back(
            {QStringLiteral("e%1").arg(i), RecordKind::journal,
             entry(QStringLiteral("stress"), QDate(2020, 1, 1).addDays(i % 2000).toString(Qt::ISODate)), 1,
             false, false, std::nullopt});
    }
    // Writes straight to the store in one call, past the model, so the model has to be told to
    // reload before the page is opened.
    model->store().save(model->scope(), many);
    model->reloadRecords();
    JournalView* view = open();
    settle();
    EXPECT_EQ(view->entryList()->rowCount(), 10000u);
    // The limit is given in batches, not cards, so it follows a change of `batchSize`.
    // `rowCount()` above still counts every entry.
    EXPECT_LE(view->entryList()->builtCount(), 4 * LazyColumn::batchSize);
    // Counts all descendant widgets, those inside the cards included: fewer than one for every ten
    // entries.
    EXPECT_LT(view->findChildren<QWidget*>().size(), 1000);
    // Scrolling to the end brings the next cards.
    const std::size_t before = view->entryList()->builtCount();
    // Moving the scroll bar is what asks for more cards; they are built by the time the event loop
    // has run.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    settle();
    EXPECT_GT(view->entryList()->builtCount(), before);
    // So does the keyboard: tabbing onto the last card's buttons scrolls it into view.
    const std::size_t built = view->entryList()->builtCount();
    QWidget* last = view->entryList()->row(built - 1);
    // Goes back to the top first, so that the later growth must come from the focus moving and not
    // from the scroll position left by the step before.
    view->verticalScrollBar()->setValue(0);
    settle();
    last->findChild<QAbstractButton*>(QStringLiteral("editButton"))->setFocus(Qt::TabFocusReason);
    // Sends Tab to whichever widget has the focus, and to the card itself if none has, so the call
    // does not get a null widget.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : last, Qt::Key_Tab);
    settle();
    EXPECT_GT(view->entryList()->builtCount(), built);
}

TEST_F(JournalFixture, ScreenshotsOfTheJournal)
{
    Payload sleep = entry(QStringLiteral("sleep"), QStringLiteral("2025-03-12"), JSONValue(7));
    sleep[PayloadKey::hours] = JSONValue(QStringLiteral("7.5"));
    sleep[PayloadKey::note] = JSONValue(QStringLiteral("Woke once, fell asleep again quickly."));
    save(RecordKind::journal, sleep);
    Payload stress = entry(QStringLiteral("stress"), QStringLiteral("2025-03-13"), JSONValue(4));
    stress[PayloadKey::note] = JSONValue(QStringLiteral("Busy morning; the breathing break helped."));
    save(RecordKind::journal, stress);
    save(RecordKind::journal,
         entry(QStringLiteral("headache"), QStringLiteral("2025-03-10T09:30:00Z"), JSONValue(6)));
    for (const char* name : {"Evergreen", "Ivory"}) {
        // The theme is set on the model before `open()`, which hands the model's theme to the
        // page. The body map card gets a separate `Theme` of the same name, local to this turn of
        // the loop.
        model.setTheme(QString::fromUtf8(name));
        Theme theme(QString::fromUtf8(name));
        open()->setBodyMap(new BodyMapCard(*model, theme));
        navigator.resize(900, 1900);
        settle();
        EXPECT_TRUE(
            QFileInfo::exists(screenshot(navigator, QStringLiteral("journal-") + QString::fromUtf8(name))));
        // The card goes before its theme does.
        navigator.setRoot(nullptr);
        // Gives deletions left to the event loop their turn while `theme` still exists; it is
        // destroyed at the end of this turn.
        settle();
    }
}

/// Saves where the test says, through the one whole-file writer, as the desktop's saver does after its
/// dialog.
class PathSaver : public FileSaver {
public:
    explicit PathSaver(QString path) : m_path(std::move(path)) {}
    // Ignores the first three arguments and uses the path from the constructor. `Saved` follows
    // whenever `write` returns, so a failed write has to leave as an exception for the caller to
    // notice it.
    Outcome save(const QString&, const QString&, const QString&, const QByteArray& bytes,
                 const QString& failure) override
    {
        FileWriter::write(m_path, bytes, failure);
        return Outcome::Saved;
    }

private:
    QString m_path;
};

struct TrendsFixture : RecordsFixture {
    // The page gets a plain pointer to the saver, so a test that passes one keeps it alive for as
    // long as it uses the page. Tests that do not export leave it null.
    TrendsView* open(FileSaver* saver = nullptr)
    {
        return host(new TrendsView(*model, model.theme(), saver));
    }
    // `type` is a position in the page's cards; the tests here use 0 for stress and 1 for sleep.
    // The result has one text for each day with entries, not one for each entry.
    static QStringList cardValues(const TrendsView& view, std::size_t type)
    {
        return texts(view.typeCards()[type], QStringLiteral("pointValue"));
    }
    // Collects one sentence from each card without points, so the size of the list tells how many
    // types are empty in the chosen period.
    static QStringList cardNotes(const TrendsView& view)
    {
        QStringList out;
        for (const Card* card : view.typeCards()) {
            out << texts(card, QStringLiteral("noEntriesLabel"));
        }
        return out;
    }
};

TEST_F(TrendsFixture, DailyAveragesPerTypeOverThePickedPeriod)
{
    TrendsView* view = open();
    EXPECT_EQ(view->title(), QStringLiteral("Patterns, at your pace."));
    EXPECT_EQ(view->subtitle(), QStringLiteral("Patterns"));
    EXPECT_EQ(view->daysField()->currentText(), QStringLiteral("30 days"));
    EXPECT_EQ(cardNotes(*view), QStringList(3, QStringLiteral("No entries in this period.")));

    // Two entries on one day make one point: (4 + 7) / 2 = 5.5. The bar holds hundredths, hence
    // 550.
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-12"), JSONValue(4)));
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-12"), JSONValue(7)));
    EXPECT_EQ(cardValues(*view, 0), QStringList{"5.5/10 · 2 entries"});
    const auto* bar = view->typeCards()[0]->findChild<QProgressBar*>(QStringLiteral("pointBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Daily average 5.500000 out of ten"));
    EXPECT_EQ(bar->value(), 550);
    // An entry without a rating counts as 0 instead of being skipped: (4 + 7 + 0) / 3 is about
    // 3.67, shown as 3.7, with three entries.
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-12"), std::nullopt));
    EXPECT_EQ(cardValues(*view, 0), QStringList{"3.7/10 · 3 entries"});
    EXPECT_EQ(cardNotes(*view).size(), 2);

    // The unreadable rating counts as 0 too, yet still makes a point. The date lies within 30 days
    // but outside 7, so the point goes at index 0 of the period field and is back at index 2.
    save(RecordKind::journal, entry(QStringLiteral("sleep"), QStringLiteral("2025-02-20"), JSONValue("nan")));
    EXPECT_EQ(cardValues(*view, 1), QStringList{"0.0/10 · 1 entries"});
    view->daysField()->setCurrentIndex(0);
    EXPECT_EQ(view->days(), 7);
    EXPECT_TRUE(cardValues(*view, 1).empty());
    EXPECT_EQ(cardValues(*view, 0).size(), 1);
    view->daysField()->setCurrentIndex(2);
    EXPECT_EQ(cardValues(*view, 1).size(), 1);
}

TEST_F(TrendsFixture, TheShareLinkAndCompletionRowsTakeNewColoursFromTheThemeAlone)
{
    TrendsView* view = open();
    // A separate theme object supplies the expected colour, so the page's own theme is not touched
    // yet.
    const QString ivory = Theme(QStringLiteral("Ivory")).palette().accentColor.name();
    // If the colour were there already, the checks after the change would prove nothing.
    ASSERT_FALSE(view->shareButton()->styleSheet().contains(ivory));
    // The preferences stay as they are: only the theme the page was given changes.
    model.theme().setName(QStringLiteral("Ivory"));
    settle();
    EXPECT_TRUE(view->shareButton()->styleSheet().contains(ivory));
    EXPECT_TRUE(view->completionList()->styleSheet().contains(ivory));
}

TEST_F(TrendsFixture, CompletionsAreListedNewestFirstAndOpenTheObservationEditor)
{
    // The older completion is saved first, so the order of saving would give the wrong list. It
    // also has no helpfulness, which the row must put into words as "Not rated".
    save(RecordKind::completion, {{PayloadKey::title, JSONValue(QStringLiteral("Box breath"))},
                                  {PayloadKey::date, JSONValue(QStringLiteral("2025-03-10T08:00:00Z"))}});
    const QString newest =
        save(RecordKind::completion, {{PayloadKey::title, JSONValue(QStringLiteral("Body scan"))},
                                      {PayloadKey::date, JSONValue(QStringLiteral("2025-03-12T21:00:00Z"))},
                                      {PayloadKey::helpfulness, JSONValue(QStringLiteral("helpful"))}});
    TrendsView* view = open();
    ASSERT_EQ(view->completionList()->builtCount(), 2u);
    // The rows are buttons themselves, so the row is clicked directly and not a button inside it.
    auto* first = qobject_cast<QPushButton*>(view->completionList()->row(0));
    EXPECT_EQ(first->property("recordId").toString(), newest);
    EXPECT_EQ(first->accessibleName(), QStringLiteral("Body scan, 2025-03-12T21:00:00Z · helpful"));
    EXPECT_EQ(view->completionList()->row(1)->accessibleName(),
              QStringLiteral("Box breath, 2025-03-10T08:00:00Z · Not rated"));
    EXPECT_FALSE(view->summaryLabel()->text().isEmpty());
    QTest::mouseClick(first, Qt::LeftButton);
    auto* editor = qobject_cast<ObservationView*>(navigator.topPage());
    ASSERT_NE(editor, nullptr);
    settle();
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Body scan"));
}

TEST_F(TrendsFixture, TheReportIsCopiedOrSavedByteForByteInAnOwnerOnlyFile)
{
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-12"), JSONValue(4)));
    model.addCompletion(QDateTime(QDate(2025, 3, 12), QTime(8, 0), Qt::UTC));
    TempDir dir;
    // `TempDir` supplies the folder. The saver below is declared before the page is opened and has
    // to last through the save.
    const QString target = dir.file(QStringLiteral("report.txt"));
    PathSaver saver(target);
    TrendsView* view = open(&saver);
    EXPECT_EQ(view->shareButton()->accessibleName(), QStringLiteral("Export readable private report"));
    // Worked out from the same records and clock as the page uses, before either export, so copy
    // and file are compared with one and the same text.
    const QByteArray expected = Insights::report(model->records(), model->clock()).toUtf8();

    view->shareButton()->copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), expected);
    view->shareButton()->saveAction()->trigger();
    EXPECT_EQ(readFile(target), expected);
    // The mask keeps the nine permission bits of the mode. 0600 means that the owner may read and
    // write, and group and others may do nothing.
    struct stat st = {};
    ::stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A successful export leaves no message behind, so the sentence checked further down must come
    // from the failing one.
    EXPECT_EQ(model->message(), QString());

    // A folder that cannot be written: the sentence, and no file.
    const QString missing = dir.file(QStringLiteral("gone/report.txt"));
    PathSaver failing(missing);
    // The saver is fixed when a page is built, so the failing one needs a page of its own.
    TrendsView* second = open(&failing);
    second->shareButton()->saveAction()->trigger();
    EXPECT_EQ(model->message(), ShareButton::saveFailure);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(TrendsFixture, TheSummaryIsMadeOncePerChangeOfTheRecordsNotForEachDraw)
{
    model.addCompletion(QDateTime(QDate(2025, 3, 12), QTime(8, 0), Qt::UTC));
    TrendsView* view = open();
    // Attached after the page was opened, so the first making of the summary is not counted.
    QSignalSpy made(view, &TrendsView::summaryRefreshed);
    const QString first = view->summaryLabel()->text();
    // Each turn repaints, hides and shows the window, gives it another width (800, 840, 880) and
    // picks another period. None of this changes a record, so the count must stay at 0.
    for (int i = 0; i < 3; ++i) {
        view->grab();
        navigator.hide();
        navigator.show();
        navigator.resize(800 + 40 * i, 900);
        view->daysField()->setCurrentIndex(i);
        settle();
    }
    EXPECT_EQ(made.count(), 0);
    EXPECT_EQ(view->summaryLabel()->text(), first);

    save(RecordKind::completion, {{PayloadKey::date, JSONValue(QStringLiteral("2025-03-13T08:00:00Z"))},
                                  {PayloadKey::helpfulness, JSONValue(QStringLiteral("helpful"))}});
    // Checked before anything is drawn, so the summary follows the change of the records and not
    // the next paint.
    EXPECT_EQ(made.count(), 1);
    EXPECT_NE(view->summaryLabel()->text(), first);
    // A change that leaves the text as it was is still one change.
    save(RecordKind::journal, entry(QStringLiteral("stress"), QStringLiteral("2025-03-12"), JSONValue(4)));
    view->grab();
    settle();
    EXPECT_EQ(made.count(), 2);
}

TEST_F(TrendsFixture, TwoThousandCompletionsBuildOnlyTheLinksInView)
{
    std::vector<LocalRecord> many;
    // One completion for each hour from 1 January 2024, so all 2000 dates differ and run over
    // about 83 days.
    for (int i = 0; i < 2000; ++i) {
        many.push_back({QStringLiteral("c%1").arg(i), RecordKind::completion,
                        Payload{{PayloadKey::title, JSONValue(QStringLiteral("Practice"))},
                                {PayloadKey::date,
                                 JSONValue(Codec::isoDate(
                                     QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).addSecs(i * 3600)))}},
                        1, false, false, std::nullopt});
    }
    model->store().save(model->scope(), many);
    model->reloadRecords();
    TrendsView* view = open();
    EXPECT_EQ(view->completionList()->rowCount(), 2000u);
    EXPECT_LE(view->completionList()->builtCount(), 4 * LazyColumn::batchSize);
    // The limit covers the whole page, cards included, and is half the number of completions.
    EXPECT_LT(view->findChildren<QWidget*>().size(), 1000);
}

TEST_F(TrendsFixture, ScreenshotsOfTheTrends)
{
    // Nine days of varied ratings: 3 + day % 5 runs from 3 to 7, so day 9 gives 7 and day 10 drops
    // back to 3, while 5 + day % 3 stays between 5 and 7.
    for (int day = 5; day <= 13; ++day) {
        save(RecordKind::journal, entry(QStringLiteral("stress"), QDate(2025, 3, day).toString(Qt::ISODate),
                                        JSONValue(3 + day % 5)));
        save(RecordKind::journal, entry(QStringLiteral("sleep"), QDate(2025, 3, day).toString(Qt::ISODate),
                                        JSONValue(5 + day % 3)));
    }
    save(RecordKind::completion, {{PayloadKey::title, JSONValue(QStringLiteral("Comfortable breathing"))},
                                  {PayloadKey::date, JSONValue(QStringLiteral("2025-03-12T08:00:00Z"))},
                                  {PayloadKey::before, JSONValue(6)},
                                  {PayloadKey::after, JSONValue(3)},
                                  {PayloadKey::helpfulness, JSONValue(QStringLiteral("helpful"))}});
    for (const char* theme : {"Evergreen", "Ivory"}) {
        // Set before `open()`, so each picture shows a page built in its theme, and the theme's
        // name keeps the two files apart.
        model.setTheme(QString::fromUtf8(theme));
        open();
        navigator.resize(900, 1900);
        settle();
        EXPECT_TRUE(
            QFileInfo::exists(screenshot(navigator, QStringLiteral("trends-") + QString::fromUtf8(theme))));
    }
}

} // namespace
} // namespace veska::test
