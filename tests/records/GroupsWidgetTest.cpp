/*
 * Runs the groups list, the detail page, the step editor and the picker against a model on a
 * temporary folder and a player on fakes. Input goes in through clicks, keys and field text, and
 * results are read from the widgets and from the model's records and message. Pages sit in a
 * Navigator, so a test can open a detail page from the list, an editor from there, and come back.
 * Pages may rebuild their rows after a save, so tests settle and fetch rows again instead of
 * keeping old ones.
 */
#include "shell/ShellWidgetFixture.h"
#include "tests/support/WidgetSupport.h"

#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "design/ChipToggle.h"
#include "design/EmptyState.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/LazyColumn.h"
#include "design/Navigator.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "records/GroupDetail.h"
#include "records/GroupPicker.h"
#include "records/GroupsView.h"
#include "records/RoutineStepEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace veska::test {
namespace {

Practice practiceOf(const QString& id, qint64 seconds)
{
    Practice p;
    p.id = id;
    p.title = QStringLiteral("Practice ") + id;
    p.method = QStringLiteral("breathing");
    p.duration = seconds;
    return p;
}

JSONArray strings(const QStringList& ids)
{
    JSONArray out;
    for (const QString& id : ids) {
        out.push_back(JSONValue(id));
    }
    return out;
}

// A model on a throw-away folder with the built-in catalog, and a player on fakes.
struct GroupsFixture : ::testing::Test {
    // Declared first and so destroyed last: the model that stores its data in this folder is gone
    // before the folder is.
    TempDir dir;
    // What the views draw with; it follows the model's preferences as the application's does.
    Theme theme;
    // The player and the pages hold references to the model, so they are declared after it and
    // TearDown resets them while it still exists.
    std::unique_ptr<CatalogModel> model;
    std::unique_ptr<PlayerModel> player;
    std::unique_ptr<Navigator> navigator;
    // The player's fake environment gets this address. The member is declared after the player and
    // would be destroyed before it, so the explicit reset in TearDown is what ends the player in
    // time.
    double uptime = 100;
    // What the shell's links were asked for.
    QStringList opened;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        AppEnvironment environment;
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        // A fixed clock keeps whatever the model derives from the time the same on every run.
        environment.clock = [] { return QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC); };
        model = std::make_unique<CatalogModel>(environment);
        // The connection is made before the first preferences are set below, so the theme already
        // follows those. Passing the theme as context ends the connection if the theme goes first.
        QObject::connect(model.get(), &AppModel::preferencesChanged, &theme, [this] {
            theme.setName(model->preferences().theme);
            theme.setLargeText(model->preferences().largeText);
            theme.setLanguage(model->preferences().language);
        });
        setTheme(QStringLiteral("Evergreen"));
        // The tests compare visible English text, so the language is set rather than taken from
        // the machine.
        model->updatePreferences([](Preferences& p) { p.language = QStringLiteral("en"); });
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime, false));
        navigator = std::make_unique<Navigator>();
        // A fixed size keeps the number of rows in view steady, which the long-list test depends
        // on.
        navigator->resize(900, 1400);
    }
    void TearDown() override
    {
        // The pages go first because they refer to the player and the model. Settling after each
        // reset lets queued work run while the objects it may need are still there.
        navigator.reset();
        settle();
        player.reset();
        settle();
    }

    // Goes through the preferences, so the theme changes by way of the connection made in SetUp.
    // The colour test at the end sets the theme directly instead.
    void setTheme(const QString& name)
    {
        model->updatePreferences([&](Preferences& p) { p.theme = name; });
    }
    const Practice& practice(const QString& id) const
    {
        for (const Practice& p : model->practices()) {
            if (p.id == id) {
                return p;
            }
        }
        // Throwing stops a test at once when the built-in catalog lacks the id, instead of letting
        // it go on with a wrong practice.
        throw std::runtime_error("no such practice in the catalog");
    }
    static void settle(int ms = 0) { test::settle(ms); }
    static QString screenshot(QWidget& widget, const QString& name) { return test::screenshot(widget, name); }

    // The links note each request in order in the opened list and return a plain label as the
    // page, so a test can check what was asked for without building the real pages.
    GroupLinks links()
    {
        GroupLinks l;
        l.practicePage = [this](const Practice& p) {
            opened << QStringLiteral("practice:") + p.id;
            return new QLabel(p.title);
        };
        l.explorePage = [this] {
            opened << QStringLiteral("explore");
            return new QLabel(QStringLiteral("Explore"));
        };
        return l;
    }

    // The new page takes the place of an earlier root, so a test should go on with the pointer
    // from its latest call only.
    GroupsView* openGroups(const QString& kind)
    {
        auto* page = new GroupsView(*model, *player, theme, kind, links());
        navigator->setRoot(page);
        navigator->show();
        settle();
        return page;
    }
    GroupDetail* openDetail(const QString& id)
    {
        auto* page = new GroupDetail(*model, *player, theme, id, links());
        navigator->setRoot(page);
        navigator->show();
        settle();
        return page;
    }

    void saveGroup(const QString& id, Payload payload, const QString& kind = RecordKind::routine)
    {
        model->save(kind, payload, id);
    }
    // Finds deleted records too, which is how the tests see that a tombstone remains. The pointer
    // leads into the model's own records, so look the record up again after any change.
    const LocalRecord* find(const QString& id) const
    {
        for (const LocalRecord& r : model->records()) {
            if (r.id == id) {
                return &r;
            }
        }
        return nullptr;
    }
    // Returns a copy, so a payload taken before an action can be compared with the one after it.
    // The id must exist, as the lookup is not checked for null.
    Payload payloadOf(const QString& id) const { return find(id)->payload; }
    JSONArray idsOf(const QString& id) const { return payloadOf(id).at(PayloadKey::sessionIds).arrayValue(); }

    static QString chipLabel(QWidget* card, const char* name)
    {
        auto* chip = card->findChild<IconChip*>(QString::fromUtf8(name));
        // A card without that chip gives an empty string, so the comparison fails with a readable
        // difference instead of a crash.
        return chip ? chip->label() : QString();
    }
};

// ---- Groups page -----------------------------------------------------------------------------------

TEST_F(GroupsFixture, CreateChecksTheTypedNameAndStoresItAsTyped)
{
    GroupsView* page = openGroups(RecordKind::routine);
    const QString shortName = QStringLiteral("Enter a short name.");
    const QString longName = QStringLiteral("Enter a short name (up to 240 UTF-8 bytes).");
    // Two limits apply, each with its own message. Over 100 visible characters or only spaces and
    // tabs gives the short one. A hundred euro signs pass that count but take 3 bytes each, 300 in
    // all, and get the 240-byte message. Two line feeds are not blank to the first check either,
    // and are refused with the second message.
    const struct {
        QString typed;
        QString message; // empty: saved
    } cases[] = {
        {QString(101, 'a'), shortName},
        {QStringLiteral(" \t "), shortName},
        {QString::fromUtf8("€").repeated(100), longName},
        {QStringLiteral("\n\n"), longName},
        {QString(100, 'a'), QString()},
        {QStringLiteral("  Calm  "), QString()},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        model->setMessage(QString());
        page->nameField()->setText(c.typed);
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        EXPECT_EQ(model->message(), c.message);
        if (c.message.isEmpty()) {
            ++saved;
            EXPECT_TRUE(page->nameField()->text().isEmpty());
            const LocalRecord& last = model->records().back();
            EXPECT_EQ(last.kind, RecordKind::routine);
            // The name is stored with its outer spaces, and a new group gets an empty id array and
            // no other key.
            EXPECT_EQ(last.payload, (Payload{{PayloadKey::name, JSONValue(c.typed)},
                                             {PayloadKey::sessionIds, JSONValue(JSONArray{})}}));
        } else {
            // A refused name stays in the field so that it can be corrected; only a successful
            // save empties it.
            EXPECT_EQ(page->nameField()->text(), c.typed);
        }
        // The counter rises only for accepted names, so a refused one that was stored anyway would
        // show up here.
        EXPECT_EQ(int(model->recordsOfKind(RecordKind::routine).size()), saved);
    }
    ASSERT_EQ(page->rows().size(), 2u);
    EXPECT_EQ(page->rows()[1].link->accessibleName(), QStringLiteral("  Calm  "));
}

TEST_F(GroupsFixture, TemplatesAddTheirRoutineEachTimeAndCopiesGoLast)
{
    GroupsView* page = openGroups(RecordKind::routine);
    EXPECT_TRUE(page->emptyState()->isVisible());
    EXPECT_EQ(page->emptyState()->lineLabel()->text(), QStringLiteral("No routine yet"));
    ASSERT_EQ(page->templateTiles().size(), 2u);
    IconTile* morning = page->templateTiles()[0];
    EXPECT_EQ(morning->label(), QStringLiteral("Morning"));
    EXPECT_EQ(page->templateTiles()[1]->label(), QStringLiteral("Evening"));

    morning->click();
    morning->click();
    const RecordList routines = model->recordsOfKind(RecordKind::routine);
    ASSERT_EQ(routines.size(), 2u);
    // The same template used twice makes two records with equal payloads and separate ids.
    EXPECT_NE(routines[0].id, routines[1].id);
    for (const LocalRecord& r : routines) {
        EXPECT_EQ(r.payload, (Payload{{PayloadKey::name, JSONValue("A quiet morning")},
                                      {PayloadKey::sessionIds,
                                       JSONValue(strings({"comfortable-breathing", "desk-reset"}))}}));
    }
    EXPECT_FALSE(page->emptyState()->isVisible());
    // 3 and 4 minutes of the built-in catalog.
    EXPECT_EQ(chipLabel(page->rows()[0].card, "minutesChip"), QStringLiteral("7 min"));
    EXPECT_EQ(chipLabel(page->rows()[0].card, "countChip"), QStringLiteral("2"));

    // A third routine is added first, so that a copy placed last, at index 3, can be told from one
    // placed right after its source at index 0.
    page->templateTiles()[1]->click();
    // The id is copied out because duplicating changes the rows.
    const QString first = page->rows()[0].recordID;
    QTest::mouseClick(page->rows()[0].duplicate, Qt::LeftButton);
    settle();
    ASSERT_EQ(page->rows().size(), 4u);
    EXPECT_NE(page->rows()[3].recordID, first);
    // The copy repeats the whole payload, name included; only the id is new.
    EXPECT_EQ(payloadOf(page->rows()[3].recordID), payloadOf(first));
    EXPECT_EQ(page->rows()[2].link->accessibleName(), QStringLiteral("An easier evening"));
}

TEST_F(GroupsFixture, RowsCountEveryEntryAndPlayOnlyWhatCanBePlayed)
{
    // Replaces the built-in catalog with two practices of 90 seconds. Each counts as one whole
    // minute, so the row shows 2 min and not 3.
    model->setPractices({practiceOf("a", 90), practiceOf("b", 90)});
    saveGroup("two", Payload{{PayloadKey::sessionIds, JSONValue(strings({"a", "b"}))}});
    // The id "a" exists in the catalog, but here it is stored as a plain string and not in an
    // array, so the group counts 0 entries and gets no play button.
    saveGroup("odd", Payload{{PayloadKey::name, JSONValue("Odd")}, {PayloadKey::sessionIds, JSONValue("a")}});
    saveGroup("gone", Payload{{PayloadKey::sessionIds, JSONValue(strings({"missing"}))}});
    GroupsView* page = openGroups(RecordKind::routine);
    ASSERT_EQ(page->rows().size(), 3u);

    EXPECT_EQ(page->rows()[0].link->accessibleName(), QStringLiteral("My routine"));
    EXPECT_EQ(chipLabel(page->rows()[0].card, "minutesChip"), QStringLiteral("2 min"));
    EXPECT_EQ(chipLabel(page->rows()[1].card, "countChip"), QStringLiteral("0"));
    EXPECT_EQ(page->rows()[1].play, nullptr);
    EXPECT_EQ(chipLabel(page->rows()[2].card, "minutesChip"), QStringLiteral("0 min"));
    // A play button needs an entry, not a playable one: the list holds one id that is not in the
    // catalog, so the button is there and enabled. The refusal comes only on the click.
    ASSERT_NE(page->rows()[2].play, nullptr);
    EXPECT_TRUE(page->rows()[2].play->isEnabled());
    // Neither template's practices are in this catalog.
    EXPECT_EQ(page->templateTiles()[0]->accessibleName(), QStringLiteral("Morning"));

    // A routine the player refuses says why and starts nothing.
    QTest::mouseClick(page->rows()[2].play, Qt::LeftButton);
    settle(20);
    EXPECT_EQ(model->message(), QStringLiteral("Remove unavailable practices before starting."));
    EXPECT_FALSE(player->practice().has_value());

    QTest::mouseClick(page->rows()[0].play, Qt::LeftButton);
    settle(20);
    ASSERT_TRUE(player->practice().has_value());
    for (const GroupsView::Row& row : page->rows()) {
        // The row without entries has no button at all, so the pointer has to be tested first. All
        // the others are disabled while something plays.
        if (row.play) {
            EXPECT_FALSE(row.play->isEnabled());
        }
    }
}

TEST_F(GroupsFixture, CollectionsHaveNoTemplatesNorPlayAndLinkToRoutines)
{
    saveGroup("c1", Payload{{PayloadKey::sessionIds, JSONValue(strings({"desk-reset"}))}},
              RecordKind::collection);
    // A routine saved next to the collection; the single row expected below shows that the list
    // filters by kind.
    saveGroup("r1", Payload{{PayloadKey::name, JSONValue("Not here")}});
    GroupsView* page = openGroups(RecordKind::collection);
    EXPECT_EQ(page->title(), QStringLiteral("Group what you love."));
    EXPECT_EQ(page->subtitle(), QStringLiteral("Collections"));
    EXPECT_TRUE(page->templateTiles().empty());
    ASSERT_EQ(page->rows().size(), 1u);
    EXPECT_EQ(page->rows()[0].link->accessibleName(), QStringLiteral("My collection"));
    EXPECT_EQ(page->rows()[0].play, nullptr);
    EXPECT_EQ(page->kindLink()->label(), QStringLiteral("Routines"));

    page->kindLink()->click();
    // The link opens a second groups page for the other kind on top, whose own link then leads
    // back to collections.
    auto* routines = qobject_cast<GroupsView*>(navigator->topPage());
    ASSERT_NE(routines, nullptr);
    EXPECT_EQ(routines->kind(), RecordKind::routine);
    EXPECT_EQ(routines->kindLink()->label(), QStringLiteral("Collections"));
    EXPECT_EQ(routines->title(), QStringLiteral("Small rituals. Your way."));
}

TEST_F(GroupsFixture, DeleteAsksFirstAndOnlyTheDestructiveButtonDeletes)
{
    saveGroup("r1", Payload{{PayloadKey::name, JSONValue("Keep")}});
    GroupsView* page = openGroups(RecordKind::routine);
    QTest::mouseClick(page->rows()[0].remove, Qt::LeftButton);
    QMessageBox* box = page->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete this group?"));
    // Escape closes the box without choosing the destructive button, so the record must stay live.
    QTest::keyClick(box, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(find("r1")->deleted);

    QTest::mouseClick(page->rows()[0].remove, Qt::LeftButton);
    // The second click makes a new request, so the box is fetched again and not reused.
    box = page->confirmation();
    ASSERT_NE(box, nullptr);
    // Found by object name, which does not depend on the button's wording.
    auto* remove = box->findChild<QPushButton*>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(box->buttonRole(remove), QMessageBox::DestructiveRole);
    remove->click();
    settle();
    // Deleting leaves a tombstone: the record can still be found with its flag set, while its row
    // disappears and the empty state returns.
    EXPECT_TRUE(find("r1")->deleted);
    EXPECT_TRUE(page->rows().empty());
    EXPECT_TRUE(page->emptyState()->isVisible());
}

// ---- Detail ----------------------------------------------------------------------------------------

TEST_F(GroupsFixture, DetailMovesSwapEntriesAndTheEndsCannotMoveFurther)
{
    // The programme keys are there to show that a move saves the rest of the payload unchanged.
    saveGroup("r1", Payload{{PayloadKey::name, JSONValue("Mine")},
                            {PayloadKey::sessionIds,
                             JSONValue(strings({"desk-reset", "moonlit-shore", "mindful-pause"}))},
                            {PayloadKey::programmeId, JSONValue("p")},
                            {PayloadKey::programmeDay, JSONValue(2)}});
    GroupDetail* page = openDetail("r1");
    EXPECT_EQ(page->title(), QStringLiteral("Mine"));
    EXPECT_EQ(page->subtitle(), QStringLiteral("Routine"));
    ASSERT_EQ(page->rows().size(), 3u);
    // The first row cannot go earlier and the last cannot go later. The buttons remain but are
    // disabled, so each row keeps the same controls.
    EXPECT_FALSE(page->rows()[0].earlier->isEnabled());
    EXPECT_TRUE(page->rows()[0].later->isEnabled());
    EXPECT_FALSE(page->rows()[2].later->isEnabled());

    QTest::mouseClick(page->rows()[0].later, Qt::LeftButton);
    settle();
    EXPECT_EQ(idsOf("r1"), strings({"moonlit-shore", "desk-reset", "mindful-pause"}));
    EXPECT_EQ(payloadOf("r1").at(PayloadKey::programmeId), JSONValue("p"));
    EXPECT_EQ(payloadOf("r1").at(PayloadKey::programmeDay), JSONValue(2));
    // The row now shows the entry that took the first place, so the page was redrawn from the
    // saved order.
    EXPECT_EQ(page->rows()[0].practiceLink->accessibleName(), practice("moonlit-shore").title);

    // After the swap the second row holds desk-reset. The recorded request proves that the link
    // follows the entry and not the position it had before.
    page->rows()[1].practiceLink->click();
    page->addTile()->click();
    EXPECT_EQ(opened, (QStringList{"practice:desk-reset", "explore"}));
}

TEST_F(GroupsFixture, DetailKeepsANumberWhenMovedAndTurnsItIntoTextWhenRebuilt)
{
    // The number 7 matches no practice, so its row shows a chip in place of the link and has no
    // step editor. The options under desk-reset are followed through its removal and return below.
    saveGroup(
        "r1",
        Payload{{PayloadKey::sessionIds,
                 JSONValue(JSONArray{JSONValue("desk-reset"), JSONValue(7), JSONValue("moonlit-shore")})},
                {PayloadKey::stepOptions,
                 JSONValue(JSONObject{{"desk-reset", JSONValue(JSONObject{{"duration", JSONValue(60)}})}})}});
    GroupDetail* page = openDetail("r1");
    EXPECT_EQ(page->title(), QStringLiteral("My routine"));
    ASSERT_EQ(page->rows().size(), 3u);
    EXPECT_EQ(page->rows()[1].practiceLink, nullptr);
    ASSERT_NE(page->rows()[1].unavailableChip, nullptr);
    EXPECT_EQ(page->rows()[1].stepEditor, nullptr);
    EXPECT_NE(page->rows()[0].stepEditor, nullptr);

    QTest::mouseClick(page->rows()[1].later, Qt::LeftButton);
    settle();
    // A move swaps the stored elements, so 7 is still a number after it.
    EXPECT_EQ(idsOf("r1"), (JSONArray{JSONValue("desk-reset"), JSONValue("moonlit-shore"), JSONValue(7)}));

    QTest::mouseClick(page->rows()[0].remove, Qt::LeftButton);
    settle();
    // A removal rebuilds the remaining ids as text, so 7 becomes "7" even though another entry was
    // removed.
    EXPECT_EQ(idsOf("r1"), strings({"moonlit-shore", "7"}));
    // The removed practice's options wait for it to come back.
    EXPECT_TRUE(payloadOf("r1").at(PayloadKey::stepOptions).objectValue().count("desk-reset"));

    // The picker stands outside the navigator and shares only the model with the open page, so the
    // new row can reach that page only through the model.
    GroupPicker picker(*model, theme, practice("desk-reset"), RecordKind::routine);
    ASSERT_EQ(picker.groupButtons().size(), 1u);
    picker.groupButtons()[0]->click();
    EXPECT_EQ(model->message(), QStringLiteral("Practice added."));
    settle();
    ASSERT_EQ(page->rows().size(), 3u);
    EXPECT_EQ(page->rows()[2].practiceLink->accessibleName(), practice("desk-reset").title);
    // The options are kept by practice id and not by position, so the returning practice, now
    // last, finds its 60 seconds again.
    EXPECT_EQ(payloadOf("r1").at(PayloadKey::stepOptions).objectValue().at("desk-reset"),
              JSONValue(JSONObject{{"duration", JSONValue(60)}}));
}

TEST_F(GroupsFixture, DetailOfALongRoutineMakesRowsAsTheyAreReachedInListAndTabOrder)
{
    // A sync can bring a routine of any length; the page makes the rows in view, each at its own height.
    QStringList ids;
    for (int i = 0; i < 1000; ++i) {
        // Two ids alternate, so neighbours always differ and a swap at any position can be seen in
        // the stored list.
        ids << (i % 2 ? QStringLiteral("moonlit-shore") : QStringLiteral("desk-reset"));
    }
    saveGroup("r1", Payload{{PayloadKey::sessionIds, JSONValue(strings(ids))}});
    GroupDetail* page = openDetail("r1");
    settle();
    // Only a loose bound, since the exact number depends on row heights and the window; what
    // matters is that it stays far below 1000.
    EXPECT_LT(page->rows().size(), 100u);
    ASSERT_NE(page->entryList(), nullptr);
    EXPECT_EQ(page->entryList()->rowCount(), 1000u);
    // The entry list counts all entries in rowCount and only the rows made so far in builtCount,
    // and the page's rows match the latter. An index into the rows is therefore valid only below
    // the built count.
    EXPECT_EQ(page->rows().size(), page->entryList()->builtCount());
    for (const GroupDetail::Row& row : page->rows()) {
        // The button keeps its full height and lies inside its card, so a row is not squeezed or
        // cut off by the lazy layout. The link is checked in the same way.
        EXPECT_EQ(row.remove->height(), 38);
        EXPECT_TRUE(
            row.card->rect().contains(QRect(row.remove->mapTo(row.card, QPoint()), row.remove->size())));
        EXPECT_TRUE(row.card->rect().contains(
            QRect(row.practiceLink->mapTo(row.card, QPoint()), row.practiceLink->size())));
    }

    // Tabbing onto the last row made brings the next ones, and Tab goes on into them, not past them.
    const std::size_t built = page->rows().size();
    ASSERT_NE(page->rows()[built - 1].stepEditor, nullptr);
    page->rows()[built - 1].stepEditor->setFocus(Qt::TabFocusReason);
    // Tab moves from the step editor button to the remove button, the last control in the row. The
    // list has to make more rows before the next Tab, or there would be nothing after it to focus.
    QTest::keyClick(page->rows()[built - 1].stepEditor, Qt::Key_Tab);
    settle(20);
    EXPECT_EQ(QApplication::focusWidget(), page->rows()[built - 1].remove);
    ASSERT_GT(page->rows().size(), built);
    QTest::keyClick(page->rows()[built - 1].remove, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->rows()[built].practiceLink);
    // The spoken position counts from 1, while the row index counts from 0.
    EXPECT_EQ(page->rows()[built].practiceLink->accessibleDescription(),
              QStringLiteral("%1. %2").arg(built + 1).arg(practice(ids[qsizetype(built)]).title));

    // A change far down the list keeps the rows made so far and the focus on the moved row's control.
    const std::size_t reached = page->rows().size();
    // The control gets the focus first, so the check at the end can tell whether the redraw after
    // the move kept it.
    page->rows()[built].later->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(page->rows()[built].later, Qt::LeftButton);
    settle();
    EXPECT_EQ(idsOf("r1")[built], JSONValue(ids[qsizetype(built) + 1]));
    EXPECT_EQ(idsOf("r1")[built + 1], JSONValue(ids[qsizetype(built)]));
    // Rows reached by tabbing stay made after the save; starting over from the top would lose the
    // place in the list.
    EXPECT_GE(page->rows().size(), reached);
    // Focus is expected at the same position, although the entry itself has moved on to the next
    // one.
    EXPECT_EQ(QApplication::focusWidget(), page->rows()[built].later);
}

TEST_F(GroupsFixture, DetailReadsTransitionAndSleepStrictlyAndSavesThem)
{
    // Both values have a readable form but are not accepted: "later" is no known transition, so
    // neither chip is on, and the text "true" is not the boolean, so the switch is off.
    saveGroup("r1", Payload{{PayloadKey::transition, JSONValue("later")},
                            {PayloadKey::sleepMode, JSONValue("true")}});
    GroupDetail* page = openDetail("r1");
    EXPECT_FALSE(page->autoChip()->isOn());
    EXPECT_FALSE(page->askChip()->isOn());
    EXPECT_FALSE(page->sleepSwitch()->isChecked());
    ASSERT_NE(page->emptyState(), nullptr);
    EXPECT_EQ(page->emptyState()->lineLabel()->text(), QStringLiteral("Add practices from Explore"));
    // Without entries there is nothing to play. The button exists, since this is a routine, but is
    // disabled.
    EXPECT_FALSE(page->playButton()->isEnabled());

    page->askChip()->click();
    settle();
    // The choice replaces the unknown stored word. Until a chip is clicked, that word stays in the
    // record.
    EXPECT_EQ(payloadOf("r1").at(PayloadKey::transition), JSONValue("ask"));
    EXPECT_TRUE(page->askChip()->isOn());
    EXPECT_FALSE(page->autoChip()->isOn());
    page->sleepSwitch()->click();
    settle();
    // Saved as a real boolean in place of the text, which is the only form the page reads as on.
    EXPECT_EQ(payloadOf("r1").at(PayloadKey::sleepMode), JSONValue(true));
    EXPECT_TRUE(page->sleepSwitch()->isChecked());
}

TEST_F(GroupsFixture, DetailRenamesKeepingTheOtherKeysAndTheListMovesItLast)
{
    // The transition key is there to show that renaming changes the name alone.
    saveGroup("r1",
              Payload{{PayloadKey::name, JSONValue("First")}, {PayloadKey::transition, JSONValue("ask")}});
    saveGroup("r2", Payload{{PayloadKey::name, JSONValue("Second")}});
    GroupsView* list = openGroups(RecordKind::routine);
    QTest::mouseClick(list->rows()[0].link, Qt::LeftButton);
    auto* page = qobject_cast<GroupDetail*>(navigator->topPage());
    ASSERT_NE(page, nullptr);
    settle();
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("First"));

    page->nameField()->setText(QString(101, 'x'));
    QTest::mouseClick(page->saveNameButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Enter a short name."));
    // The refused text stays in the field and does not jump back to the stored name.
    EXPECT_EQ(page->nameField()->text(), QString(101, 'x'));

    page->nameField()->setText(QStringLiteral(" Renamed "));
    QTest::mouseClick(page->saveNameButton(), Qt::LeftButton);
    settle();
    // As when a group is created, the name is saved with its outer spaces. Comparing the whole
    // payload shows that no key was added or lost.
    EXPECT_EQ(payloadOf("r1"), (Payload{{PayloadKey::name, JSONValue(" Renamed ")},
                                        {PayloadKey::transition, JSONValue("ask")}}));
    EXPECT_EQ(page->title(), QStringLiteral(" Renamed "));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral(" Renamed "));
    navigator->pop();
    settle();
    // The list page stayed alive under the detail page and followed the model. Saving put r1
    // behind r2, so it moved from index 0 to 1.
    EXPECT_EQ(list->rows()[1].recordID, QStringLiteral("r1"));
}

TEST_F(GroupsFixture, DetailOfADeletedOrCollectionGroupShowsOnlyWhatApplies)
{
    saveGroup("c1", Payload{{PayloadKey::sessionIds, JSONValue(strings({"desk-reset"}))}},
              RecordKind::collection);
    GroupDetail* page = openDetail("c1");
    EXPECT_EQ(page->subtitle(), QStringLiteral("Collection"));
    // Play, transition and sleep belong to routines, so for a collection these controls are not
    // made at all and their getters give null.
    EXPECT_EQ(page->playButton(), nullptr);
    EXPECT_EQ(page->autoChip(), nullptr);
    EXPECT_EQ(page->sleepSwitch(), nullptr);
    ASSERT_EQ(page->rows().size(), 1u);
    EXPECT_EQ(page->rows()[0].stepEditor, nullptr);

    saveGroup("r1", Payload{{PayloadKey::sessionIds, JSONValue(strings({"desk-reset"}))}});
    GroupDetail* routine = openDetail("r1");
    // The record is deleted while its page is open, so the page has to change from the model's
    // news alone, without being opened again.
    model->deleteRecord(*find("r1"));
    settle();
    EXPECT_EQ(routine->title(), QStringLiteral("Group unavailable"));
    EXPECT_EQ(routine->subtitle(), QStringLiteral("Collection"));
    EXPECT_TRUE(routine->rows().empty());
    EXPECT_EQ(routine->addTile(), nullptr);
    // The name field still exists and is only hidden, while the add tile is gone. Code that uses
    // the getters has to allow for both cases.
    EXPECT_FALSE(routine->nameField()->isVisible());
    EXPECT_TRUE(find("r1")->deleted);
}

TEST_F(GroupsFixture, DetailRefusesToSaveOverAStoredNameTheStoreWouldRefuse)
{
    // A synchronised record may hold what this device would never save.
    model->store().upsert(
        model->scope(), RecordKind::routine,
        Payload{{PayloadKey::name, JSONValue(QString::fromUtf8("€").repeated(90))},
                {PayloadKey::sessionIds,
                 JSONValue(JSONArray{JSONValue("desk-reset"), JSONValue(nullptr), JSONValue("desk-reset")})}},
        "r1", false);
    // The record was written straight to the store, past the name check in the model's own save,
    // so the model has to read its records again. The name takes 90 times 3, or 270 bytes, over
    // the limit of 240.
    model->reloadRecords();
    GroupDetail* page = openDetail("r1");
    ASSERT_EQ(page->rows().size(), 3u);
    EXPECT_NE(page->rows()[0].practiceLink, nullptr);
    // The null entry keeps its place as an unavailable row, so rows and stored entries still line
    // up by index.
    EXPECT_NE(page->rows()[1].unavailableChip, nullptr);
    EXPECT_NE(page->rows()[2].practiceLink, nullptr);

    const Payload before = payloadOf("r1");
    // Moving an entry saves the whole payload, name included, so the stored name makes even this
    // change fail. The same goes for the transition chip below.
    QTest::mouseClick(page->rows()[0].later, Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Enter a short name (up to 240 UTF-8 bytes)."));
    // Cleared so that the second refusal has to report its own message.
    model->setMessage(QString());
    page->askChip()->click();
    EXPECT_EQ(model->message(), QStringLiteral("Enter a short name (up to 240 UTF-8 bytes)."));
    EXPECT_EQ(payloadOf("r1"), before);
}

// ---- Step editor -----------------------------------------------------------------------------------

struct StepFixture : GroupsFixture {
    // The editor most recently put on the navigator. A successful save takes it off again, after
    // which the pointer is only compared and a new editor is made for further use.
    RoutineStepEditor* editor = nullptr;

    void SetUp() override
    {
        // The base part has to run first, since it creates the model, the player and the navigator
        // used below.
        GroupsFixture::SetUp();
        // Only moonlit-shore has stored options. The editor for desk-reset therefore opens with
        // defaults, and its save must leave the other practice's entry alone.
        saveGroup("r1", Payload{{PayloadKey::name, JSONValue("Mine")},
                                {PayloadKey::sessionIds, JSONValue(strings({"desk-reset", "moonlit-shore"}))},
                                {PayloadKey::transition, JSONValue("ask")},
                                {PayloadKey::sleepMode, JSONValue(true)},
                                {PayloadKey::stepOptions,
                                 JSONValue(JSONObject{
                                     {"moonlit-shore", JSONValue(JSONObject{{"volume", JSONValue(10)}})}})}});
        // The detail page lies under the editor so that a save has a page to go back to.
        navigator->setRoot(new GroupDetail(*model, *player, theme, "r1", links()));
        editor = new RoutineStepEditor(*model, theme, "r1", practice("desk-reset"));
        navigator->push(editor);
        navigator->show();
        settle();
    }

    void fill(const char* seconds, const char* volume)
    {
        editor->secondsField()->setText(QString::fromUtf8(seconds));
        editor->volumeField()->setText(QString::fromUtf8(volume));
    }
};

TEST_F(StepFixture, AFreshFormShowsThePracticeAndTheDefaults)
{
    // With no stored entry the seconds come from the practice itself and the volume is 60.
    EXPECT_EQ(editor->secondsField()->text(), QString::number(practice("desk-reset").duration));
    EXPECT_EQ(editor->volumeField()->text(), QStringLiteral("60"));
    EXPECT_EQ(editor->guidancePicker()->currentText(), QStringLiteral("Comfort preference"));
    EXPECT_EQ(editor->soundPicker()->currentText(), QStringLiteral("default"));
    EXPECT_EQ(editor->soundPicker()->count(), 8);
    EXPECT_TRUE(editor->secondsField()->hasFocus());
}

TEST_F(StepFixture, OutOfRangeNumbersKeepTheFormOpenAndSaveNothing)
{
    const Payload before = payloadOf("r1");
    // The first two and last two cases lie one step outside 30 to 7200 seconds and 0 to 100
    // volume. An empty field is refused too, and so is " 60", since a leading space is not
    // accepted even before a number in range.
    const struct {
        const char* seconds;
        const char* volume;
    } refused[] = {{"29", "60"}, {"7201", "60"}, {"", "60"}, {" 60", "60"}, {"60", "101"}, {"60", "-1"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.seconds) + "/" + c.volume);
        model->setMessage(QString());
        fill(c.seconds, c.volume);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(model->message(), QStringLiteral("Use 30–7200 seconds and volume 0–100."));
        EXPECT_EQ(navigator->topPage(), editor);
        // The typed text stays as it was, neither clamped nor reset, so the user can correct it.
        EXPECT_EQ(editor->secondsField()->text(), QString::fromUtf8(c.seconds));
    }
    EXPECT_EQ(payloadOf("r1"), before);
}

TEST_F(StepFixture, SaveWritesTheWholeEntryAndGoesBack)
{
    // The first two cases sit exactly on the limits, which count as inside. The last shows that a
    // sign is read as part of the number: "+300" is stored as 300 and "-0" as 0.
    const struct {
        const char* seconds;
        const char* volume;
        int stored;
        int storedVolume;
    } accepted[] = {{"30", "0", 30, 0}, {"7200", "100", 7200, 100}, {"+300", "-0", 300, 0}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.seconds);
        // The editor from SetUp serves the first case. Each save closes the form, so the later
        // cases need a new one.
        if (navigator->topPage() != editor) {
            editor = new RoutineStepEditor(*model, theme, "r1", practice("desk-reset"));
            navigator->push(editor);
            settle();
        }
        fill(c.seconds, c.volume);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        settle();
        EXPECT_NE(navigator->topPage(), editor);
        const JSONObject entry =
            payloadOf("r1").at(PayloadKey::stepOptions).objectValue().at("desk-reset").objectValue();
        // The fields hold text, but the entry stores numbers.
        EXPECT_EQ(entry.at("duration"), JSONValue(c.stored));
        EXPECT_EQ(entry.at("volume"), JSONValue(c.storedVolume));
    }

    editor = new RoutineStepEditor(*model, theme, "r1", practice("desk-reset"));
    navigator->push(editor);
    settle();
    // A reopened form starts from the stored 300 seconds of the last case and not from the
    // practice's own duration.
    EXPECT_EQ(editor->secondsField()->text(), QStringLiteral("300"));
    fill("300", "40");
    editor->guidancePicker()->setCurrentIndex(
        editor->guidancePicker()->findText(QStringLiteral("Read aloud")));
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it by hand to stand for the click. The sound picker needs the same.
    Q_EMIT editor->guidancePicker()->activated(editor->guidancePicker()->currentIndex());
    editor->soundPicker()->setCurrentIndex(editor->soundPicker()->findText(QStringLiteral("rain")));
    Q_EMIT editor->soundPicker()->activated(editor->soundPicker()->currentIndex());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    const Payload payload = payloadOf("r1");
    // The whole map is compared: the guidance label "Read aloud" is stored as "on", the desk-reset
    // entry has all four values, and the moonlit-shore entry is untouched.
    EXPECT_EQ(payload.at(PayloadKey::stepOptions),
              JSONValue(JSONObject{{"desk-reset", JSONValue(JSONObject{{"duration", JSONValue(300)},
                                                                       {"sound", JSONValue("rain")},
                                                                       {"voice", JSONValue("on")},
                                                                       {"volume", JSONValue(40)}})},
                                   {"moonlit-shore", JSONValue(JSONObject{{"volume", JSONValue(10)}})}}));
    EXPECT_EQ(payload.at(PayloadKey::name), JSONValue("Mine"));
    EXPECT_EQ(payload.at(PayloadKey::transition), JSONValue("ask"));
    EXPECT_EQ(payload.at(PayloadKey::sleepMode), JSONValue(true));
    EXPECT_EQ(payload.at(PayloadKey::sessionIds), JSONValue(strings({"desk-reset", "moonlit-shore"})));
}

TEST_F(StepFixture, AStoredChoiceOutsideThePickersSelectsNothingAndIsKept)
{
    Payload payload = payloadOf("r1");
    payload[PayloadKey::stepOptions] =
        JSONValue(JSONObject{{"desk-reset", JSONValue(JSONObject{{"duration", JSONValue("nan")},
                                                                 {"voice", JSONValue("loud")},
                                                                 {"sound", JSONValue("thunder")}})}});
    model->save(RecordKind::routine, payload, "r1");
    // The form opened in SetUp was filled before this payload was saved, so it is closed and a new
    // one reads the stored values.
    navigator->pop();
    settle();
    editor = new RoutineStepEditor(*model, theme, "r1", practice("desk-reset"));
    navigator->push(editor);
    settle();
    // A duration that is no number shows as 0, which lies outside the range, so the first save
    // below is refused until a real value is typed.
    EXPECT_EQ(editor->secondsField()->text(), QStringLiteral("0"));
    // A stored word with no matching item selects nothing; picking the first item instead would
    // look like a choice the user had made.
    EXPECT_EQ(editor->guidancePicker()->currentIndex(), -1);
    EXPECT_EQ(editor->soundPicker()->currentIndex(), -1);

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Use 30–7200 seconds and volume 0–100."));
    fill("90", "50");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    const JSONObject entry =
        payloadOf("r1").at(PayloadKey::stepOptions).objectValue().at("desk-reset").objectValue();
    // Neither picker was touched, so the unknown words are written back as they were and only the
    // two numbers change.
    EXPECT_EQ(entry.at("voice"), JSONValue("loud"));
    EXPECT_EQ(entry.at("sound"), JSONValue("thunder"));
}

TEST_F(StepFixture, ARoutineDeletedWhileTheFormIsOpenStaysDeleted)
{
    // The form still holds the group's id, but no live record goes with it any more. The save has
    // to notice this, because writing the entry would bring the deleted routine back.
    model->deleteRecord(*find("r1"));
    settle();
    fill("300", "40");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->message(), QStringLiteral("Group unavailable"));
    // The form stays open with its message, as it does after other refused saves.
    EXPECT_EQ(navigator->topPage(), editor);
    EXPECT_TRUE(find("r1")->deleted);
}

// ---- The whole way, and pictures for people --------------------------------------------------------

TEST_F(GroupsFixture, MorningThroughItsStepEditorPlaysATwoEntryQueue)
{
    GroupsView* page = openGroups(RecordKind::routine);
    page->templateTiles()[0]->click();
    ASSERT_EQ(page->rows().size(), 1u);
    QTest::mouseClick(page->rows()[0].link, Qt::LeftButton);
    settle();
    auto* detail = qobject_cast<GroupDetail*>(navigator->topPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("A quiet morning"));
    ASSERT_EQ(detail->rows().size(), 2u);

    QTest::mouseClick(detail->rows()[0].stepEditor, Qt::LeftButton);
    settle();
    auto* editor = qobject_cast<RoutineStepEditor*>(navigator->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->practice().id, QStringLiteral("comfortable-breathing"));
    // Changes only the seconds of the first entry, to a value that can be recognised when the
    // player starts.
    editor->secondsField()->setText(QStringLiteral("60"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // The save returns to the same detail page, so the pointer taken earlier can be used to start
    // playing.
    ASSERT_EQ(navigator->topPage(), detail);

    QTest::mouseClick(detail->playButton(), Qt::LeftButton);
    settle(50);
    // An assertion, since the lines below read the queue and the practice out of their optionals.
    ASSERT_TRUE(player->queue().has_value());
    EXPECT_EQ(player->queue()->entries.size(), 2u);
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->practice()->id, QStringLiteral("comfortable-breathing"));
    // The 60 seconds from the step options reach the player in place of the catalog's duration,
    // which ties the editor, the stored entry and the queue together.
    EXPECT_EQ(player->practice()->duration, 60);
    EXPECT_FALSE(detail->playButton()->isEnabled());
}

// Asserts nothing and only makes pictures: three pages in two themes, six images with names such
// as routines-page-evergreen.
TEST_F(GroupsFixture, ScreenshotsForPeople)
{
    saveGroup("r1",
              Payload{{PayloadKey::name, JSONValue("Before work")},
                      {PayloadKey::sessionIds,
                       JSONValue(strings({"comfortable-breathing", "retired-practice", "desk-reset"}))}});
    saveGroup("r2", Payload{{PayloadKey::name, JSONValue("Wind down")},
                            {PayloadKey::sessionIds, JSONValue(strings({"evening-body-scan"}))}});
    // Styled as the main window styles its pages.
    theme.styleWindow(navigator.get());
    for (const char* name : {"Evergreen", "Ivory"}) {
        // The theme changes before the pages are opened, so each picture shows pages built in that
        // theme.
        setTheme(QString::fromUtf8(name));
        const QString suffix = QStringLiteral("-") + QString::fromUtf8(name).toLower();
        openGroups(RecordKind::routine);
        settle(20);
        screenshot(*navigator, QStringLiteral("routines-page") + suffix);
        openDetail("r1");
        settle(20);
        screenshot(*navigator, QStringLiteral("group-detail") + suffix);
        navigator->push(new RoutineStepEditor(*model, theme, "r1", practice("comfortable-breathing")));
        settle(20);
        screenshot(*navigator, QStringLiteral("step-editor") + suffix);
    }
}

// ---- Theme ------------------------------------------------------------------------------------------

TEST_F(GroupsFixture, PagesTakeNewColoursFromTheThemeAlone)
{
    saveGroup("r1", Payload{{PayloadKey::name, JSONValue("Mine")},
                            {PayloadKey::sessionIds, JSONValue(strings({"desk-reset"}))}});
    struct Case {
        const char* page;
        std::function<QWidget*()> open;
        // The control whose colours the page sets itself; asked again after the change, as a page may
        // rebuild it.
        std::function<QWidget*(QWidget*)> styled;
    };
    // Each styled function casts to the page type that its own open function returns, so the two
    // have to be changed together.
    const Case cases[] = {
        {"routines", [&] { return openGroups(RecordKind::routine); },
         [](QWidget* page) -> QWidget* { return static_cast<GroupsView*>(page)->newButton(); }},
        {"routine detail", [&] { return openDetail("r1"); },
         [](QWidget* page) -> QWidget* { return static_cast<GroupDetail*>(page)->playButton(); }},
        {"step editor",
         [&] {
             auto* editor = new RoutineStepEditor(*model, theme, "r1", practice("desk-reset"));
             navigator->setRoot(editor);
             return editor;
         },
         [](QWidget* page) -> QWidget* { return static_cast<RoutineStepEditor*>(page)->saveButton(); }},
        {"group picker",
         [&] {
             auto* picker = new GroupPicker(*model, theme, practice("desk-reset"), RecordKind::routine);
             navigator->setRoot(picker);
             return picker;
         },
         [](QWidget* page) -> QWidget* { return static_cast<GroupPicker*>(page)->createLink(); }},
    };
    // The expected colours come from separate Theme objects, so reading them does not disturb the
    // theme the pages draw with.
    const QString evergreen = Theme(QStringLiteral("Evergreen")).palette().accentColor.name();
    const QString ivory = Theme(QStringLiteral("Ivory")).palette().accentColor.name();
    // With equal accents the checks below could not tell a restyled control from an old one.
    ASSERT_NE(evergreen, ivory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The preferences stay as they are: only the theme the page was given changes.
        theme.setName(QStringLiteral("Evergreen"));
        QWidget* page = c.open();
        navigator->show();
        settle();
        ASSERT_NE(c.styled(page), nullptr);
        EXPECT_TRUE(c.styled(page)->styleSheet().contains(evergreen));
        // The page gets no other call, so the new colour can reach the control only through the
        // theme's own change.
        theme.setName(QStringLiteral("Ivory"));
        settle();
        EXPECT_TRUE(c.styled(page)->styleSheet().contains(ivory));
        // The old colour has to be gone as well, so adding the new style after the old one is not
        // enough.
        EXPECT_FALSE(c.styled(page)->styleSheet().contains(evergreen));
        // Takes the page away before the next case sets the theme back to Evergreen, so each case
        // starts with its own page alone.
        navigator->setRoot(nullptr);
        settle();
    }
}

} // namespace
} // namespace veska::test
