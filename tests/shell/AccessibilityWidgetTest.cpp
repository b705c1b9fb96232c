// SPDX-License-Identifier: GPL-3.0-or-later
// Today and Explore with the keyboard alone and as a screen reader reads them: the Tab order follows
// the visual order, every control has a name of its own, and opening a page and going back move the
// focus where a person expects it.

#include "ShellWidgetFixture.h"

#include "design/ChipToggle.h"
#include "design/FocusOrder.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Navigator.h"
#include "shell/CardGrid.h"
#include "shell/CompanionCard.h"
#include "shell/ExploreView.h"
#include "shell/FeatureCard.h"
#include "shell/HomeView.h"
#include "shell/PracticeCard.h"
#include "shell/PracticeDetail.h"
#include "shell/RootView.h"
#include "shell/logic/Navigation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace veska::test {
namespace {

/// The name a screen reader reads: the accessible name, else what the control shows (a button's text).
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

struct KeyboardFixture : ShellFixture {
    std::unique_ptr<Navigator> navigator;

    void TearDown() override
    {
        navigator.reset();
        ShellFixture::TearDown();
    }

    template <typename Page> Page& show(Page* page, QSize size = QSize(1000, 1400))
    {
        navigator = std::make_unique<Navigator>();
        navigator->setRoot(page);
        navigator->resize(size);
        navigator->show();
        navigator->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(navigator.get()));
        settle();
        return *page;
    }

    /// The widgets Tab visits from `start` until the focus leaves `page` or comes round again.
    static QList<QWidget*> tabThrough(QWidget* page, QWidget* start)
    {
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited{start};
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == start || now == page || !page->isAncestorOf(now)) {
                break;
            }
            visited.append(now);
        }
        return visited;
    }

    static QStringList namesOf(const QList<QWidget*>& widgets)
    {
        QStringList names;
        for (QWidget* w : widgets) {
            names << spokenName(w);
        }
        return names;
    }

    /// Each consecutive pair reads in order: the next one lower down, or on the same line further right.
    static void expectReadingOrder(QWidget* page, const QList<QWidget*>& visited)
    {
        for (int i = 1; i < visited.size(); ++i) {
            const QRect a(visited[i - 1]->mapTo(page, QPoint()), visited[i - 1]->size());
            const QRect b(visited[i]->mapTo(page, QPoint()), visited[i]->size());
            const bool lower = b.top() >= a.top() - 1;
            const bool sameLineFurtherRight =
                b.top() < a.bottom() && b.bottom() > a.top() && b.left() >= a.left();
            EXPECT_TRUE(lower || sameLineFurtherRight)
                << "Tab goes from " << visited[i - 1]->accessibleName().toStdString() << " at (" << a.left()
                << ", " << a.top() << ") back up to " << visited[i]->accessibleName().toStdString() << " at ("
                << b.left() << ", " << b.top() << ")";
        }
    }

    /// Every control Tab reaches has a name, and no two share one.
    static void expectNamedOnce(const QList<QWidget*>& visited)
    {
        QSet<QString> seen;
        for (QWidget* w : visited) {
            const QString name = spokenName(w);
            EXPECT_FALSE(name.trimmed().isEmpty()) << "an unnamed " << w->metaObject()->className();
            EXPECT_FALSE(seen.contains(name)) << "two controls are named " << name.toStdString();
            seen.insert(name);
        }
    }

    void waitUntilIdle()
    {
        QElapsedTimer timer;
        timer.start();
        settle();
        while (model->busy() && timer.elapsed() < 5000) {
            settle(10);
        }
    }

    /// Leaves an interrupted session behind: played a little, never finished.
    void interruptSession(const QString& id)
    {
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
        model->run([p = player.get(), practice = practice(id)] { return p->start(practice); });
        waitUntilIdle();
        ASSERT_TRUE(player->practice().has_value());
        uptime += 30;
        player->tick();
        player->saveCheckpoint(true);
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
    }
};

TEST_F(KeyboardFixture, TodayTabsInReadingOrderThroughNamedControls)
{
    interruptSession(QStringLiteral("evening-body-scan"));
    HomeView& home = show(new HomeView(*model, *player, *theme));
    ASSERT_NE(home.recoveryCard(), nullptr);
    ASSERT_NE(home.featureCard(), nullptr);

    const QList<QWidget*> visited = tabThrough(&home, FocusOrder::firstControl(&home));
    const QStringList names = namesOf(visited);
    expectReadingOrder(&home, visited);
    expectNamedOnce(visited);

    // The parts that were built after the rest (the recovery card, the feature, the quick starts and
    // the cards) come in their places, and the links to the other pages come last.
    const QString scan = practice(QStringLiteral("evening-body-scan")).title;
    const QStringList landmarks = {
        QStringLiteral("Relax"),
        QStringLiteral("Continue ") + scan,
        QStringLiteral("Discard ") + scan,
        QStringLiteral("Begin ") + scan,
        home.companionCard()->findChild<QPushButton*>()->accessibleName(),
        QStringLiteral("Start a 2 min breathing pause"),
        QStringLiteral("Up to 3 minutes"),
        QStringLiteral("All"),
        home.quickPickGrid()->cards().front()->accessibleName(),
        QStringLiteral("Routines"),
        QStringLiteral("Learn"),
    };
    qsizetype last = -1;
    for (const QString& landmark : landmarks) {
        SCOPED_TRACE(landmark.toStdString());
        const qsizetype at = names.indexOf(landmark);
        ASSERT_GE(at, 0);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(names.back(), QStringLiteral("Learn"));
    EXPECT_TRUE(home.companionCard()->findChild<QPushButton*>()->accessibleName().startsWith("Begin "));
}

TEST_F(KeyboardFixture, ExploreTabsThroughTilesSearchChipsAndCardsInOrder)
{
    ExploreView& explore = show(new ExploreView(*model, *player, *theme));
    const QList<QWidget*> visited = tabThrough(&explore, FocusOrder::firstControl(&explore));
    const QStringList names = namesOf(visited);
    expectReadingOrder(&explore, visited);
    expectNamedOnce(visited);

    QStringList expected = {"Relax", "Stress", "Sleep", "Headache comfort", "Search", "Method: All"};
    for (qsizetype i = 1; i < qsizetype(explore.methodChips().size()); ++i) {
        expected << explore.methodChips()[std::size_t(i)]->accessibleName();
    }
    expected << "Any length"
             << "Up to 3 minutes"
             << "Up to 5 minutes"
             << "Up to 10 minutes"
             << "Media: Audio"
             << "Media: Sound"
             << "Media: Silent";
    for (PracticeCard* card : explore.grid()->cards()) {
        expected << card->practice().title << QStringLiteral("Save ") + card->practice().title;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(explore.countChip()->accessibleName(),
              QStringLiteral("%1 practices").arg(explore.filtered().size()));
}

TEST_F(KeyboardFixture, TheClearChipAndTheSoundFiltersSayWhatTheyDo)
{
    ExploreView& explore = show(new ExploreView(*model, *player, *theme));
    for (const ChipToggle* chip : explore.methodChips()) {
        EXPECT_TRUE(chip->accessibleName().startsWith(QStringLiteral("Method: ")));
    }
    explore.searchField()->setText(QStringLiteral("no such practice anywhere"));
    settle();
    EXPECT_EQ(explore.countChip()->accessibleName(), QStringLiteral("Nothing matches"));
    EXPECT_EQ(explore.clearChip()->accessibleName(), QStringLiteral("Clear filters"));
    explore.searchField()->setText(practice(QStringLiteral("desk-reset")).title);
    settle();
    EXPECT_EQ(explore.countChip()->accessibleName(), QStringLiteral("1 practice"));
}

TEST_F(KeyboardFixture, OpeningAPageFocusesItsFirstControlAndBackReturnsToTheOpener)
{
    ExploreView& explore = show(new ExploreView(*model, *player, *theme));
    PracticeCard* card = explore.grid()->cards().at(2);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Space);
    settle();

    auto* detail = qobject_cast<PracticeDetail*>(navigator->topPage());
    ASSERT_NE(detail, nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(detail->isAncestorOf(focus));
    EXPECT_EQ(focus, FocusOrder::firstControl(detail));
    EXPECT_FALSE(spokenName(focus).isEmpty());
    EXPECT_EQ(detail->accessibleName(), card->practice().title);

    // Alt+Left, the window's Back.
    QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
    settle();
    EXPECT_EQ(navigator->topPage(), &explore);
    EXPECT_EQ(QApplication::focusWidget(), card);
}

TEST_F(KeyboardFixture, ALinkOnTodayOpensExploreOnItsFirstTileAndBackComesHome)
{
    HomeView& home = show(new HomeView(*model, *player, *theme));
    home.allLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(home.allLink(), Qt::Key_Space);
    settle();
    auto* explore = qobject_cast<ExploreView*>(navigator->topPage());
    ASSERT_NE(explore, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), explore->goalTiles().front());
    navigator->backAction()->trigger();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), home.allLink());
}

TEST_F(KeyboardFixture, BuildingAPageOpensNoWindowOfItsOwn)
{
    // A part shown before it has a parent opens as a window for a moment and takes the active window
    // (and with it the focus) from the page's own.
    struct WindowSpy : QObject {
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow()) {
                shown << QString::fromUtf8(watched->metaObject()->className());
            }
            return false;
        }
    } spy;
    qApp->installEventFilter(&spy);
    auto explore = std::make_unique<ExploreView>(*model, *player, *theme);
    auto home = std::make_unique<HomeView>(*model, *player, *theme);
    auto detail =
        std::make_unique<PracticeDetail>(*model, *player, *theme, practice(QStringLiteral("desk-reset")));
    qApp->removeEventFilter(&spy);
    EXPECT_EQ(spy.shown, QStringList());
}

TEST_F(KeyboardFixture, TheSidebarKeepsOneRowAndThePageFollowsItHoweverItChanges)
{
    RootView root(*model, *player, *theme);
    root.resize(1000, 700);
    root.show();
    settle();
    QListWidget* list = root.sidebar();
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Pages"));
    const auto selectedRows = [list] {
        QList<int> rows;
        for (const QListWidgetItem* item : list->selectedItems()) {
            rows << list->row(item);
        }
        return rows;
    };

    // A screen reader's toggle or selection: the list is cleared, then the row is added to it.
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(root.selection(), QStringLiteral("Explore"));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_NE(qobject_cast<ExploreView*>(root.detail()->rootPage()), nullptr);

    // A row added while another stays selected wins, and the other lets go.
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
    EXPECT_EQ(root.selection(), QStringLiteral("Journal"));
    EXPECT_EQ(selectedRows(), QList<int>{3});

    // The keyboard moves the current row, and the focus stays in the list.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(root.selection(), QStringLiteral("Saved"));
    EXPECT_EQ(selectedRows(), QList<int>{4});
    EXPECT_EQ(QApplication::focusWidget(), list);

    // A page chosen in code shows in the list alone.
    root.select(QStringLiteral("Today"));
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(KeyboardFixture, TheSearchBoxShowsWhenItHasTheFocus)
{
    ExploreView& explore = show(new ExploreView(*model, *player, *theme));
    QWidget* box = explore.searchField()->parentWidget();
    explore.goalTiles().front()->setFocus(Qt::TabFocusReason);
    settle();
    const QImage unfocused = box->grab().toImage();
    explore.searchField()->setFocus(Qt::TabFocusReason);
    settle();
    const QImage focused = box->grab().toImage();
    // The accent ring runs along the box's edge, away from the text and the caret.
    const QPoint edge(box->width() / 2, 1);
    EXPECT_NE(focused.pixelColor(edge), unfocused.pixelColor(edge));
}

TEST_F(KeyboardFixture, EveryPageTabsInReadingOrderThroughNamedControls)
{
    RootView root(*model, *player, *theme);
    root.resize(1000, 800);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    settle();
    for (const QString& name : Navigation::pageNames()) {
        SCOPED_TRACE(name.toStdString());
        root.select(name);
        settle();
        QWidget* page = root.detail()->rootPage();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->accessibleName().isEmpty()) << page->metaObject()->className();
        QWidget* first = FocusOrder::firstControl(page);
        if (!first) {
            continue;
        }
        const QList<QWidget*> visited = tabThrough(page, first);
        expectReadingOrder(page, visited);
        for (QWidget* w : visited) {
            EXPECT_FALSE(spokenName(w).trimmed().isEmpty()) << "an unnamed " << w->metaObject()->className();
        }
    }
}

} // namespace
} // namespace veska::test
