/*
 * Drives the home cards, the navigator and the sheet as live widgets and checks what a user would
 * see or reach. The shared fixture holds the navigator and shows the widget under test as its root
 * page; a test then clicks a button and inspects the page that lands on top. The model, player and
 * theme come from the base fixture, so emptying the catalog or renaming the theme reaches cards
 * that are already shown. The sheet test opens a plain window of its own instead.
 */
#include "ShellWidgetFixture.h"

#include "design/IconTile.h"
#include "design/Navigator.h"
#include "design/SheetHost.h"
#include "design/SkyBanner.h"
#include "design/Theme.h"
#include "shell/CompanionCard.h"
#include "shell/ExploreView.h"
#include "shell/FeatureCard.h"
#include "shell/GoalTiles.h"
#include "shell/PracticeDetail.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace veska;

namespace {

struct CardsFixture : test::ShellFixture {
    Navigator navigator;

    // Hands back the same pointer with its concrete type, so a test can create, show and keep a
    // widget in one line. settle() comes last, once the size is set and the window is shown.
    template <typename W> W* showAsRoot(W* widget)
    {
        navigator.setRoot(widget);
        navigator.resize(700, 700);
        navigator.show();
        settle();
        return widget;
    }
};

} // namespace

TEST_F(CardsFixture, GoalTilesHighlightTheirGoalAndOpenTheCatalogWithIt)
{
    auto* tiles = showAsRoot(new GoalTiles(*model, *player, *theme, QStringLiteral("sleep")));
    QStringList names;
    QStringList on;
    // A tile's spoken name can be longer than its label, so the names are gathered from every tile
    // and the labels only from the lit ones.
    for (IconTile* tile : tiles->tiles()) {
        names << tile->accessibleName();
        if (tile->isOn()) {
            on << tile->label();
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Relax"), QStringLiteral("Stress"), QStringLiteral("Sleep"),
                                  QStringLiteral("Headache comfort")}));
    EXPECT_EQ(on, QStringList{QStringLiteral("Sleep")});

    // Index 3 is the headache tile in the order checked above. The catalog opens filtered by that
    // goal alone, with 0 minutes meaning no length limit.
    tiles->tiles()[3]->click();
    ASSERT_EQ(navigator.depth(), 2);
    auto* explore = qobject_cast<ExploreView*>(navigator.topPage());
    ASSERT_NE(explore, nullptr);
    EXPECT_EQ(explore->filter().goal, QStringLiteral("headache"));
    EXPECT_EQ(explore->filter().minutes, 0);

    GoalTiles none(*model, *player, *theme, QString());
    for (IconTile* tile : none.tiles()) {
        EXPECT_FALSE(tile->isOn());
    }
}

TEST_F(CardsFixture, FeatureAndCompanionCardsOpenTheirPracticesPage)
{
    auto* column = new QWidget;
    auto* feature =
        new FeatureCard(*model, *player, *theme, practice(QStringLiteral("evening-body-scan")), column);
    auto* companion = new CompanionCard(*model, *player, *theme, column);
    companion->setTimeZone(QTimeZone::utc());
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(feature);
    layout->addWidget(companion);
    theme->styleWindow(&navigator);
    showAsRoot(column);
    // showAsRoot() left the window 700 high; the two stacked cards get more room before the
    // screenshot is taken.
    navigator.resize(700, 900);
    settle(20);
    screenshot(navigator, QStringLiteral("home-cards"));

    EXPECT_EQ(feature->height(), FeatureCard::cardHeight);
    EXPECT_EQ(companion->banner()->bannerHeight(), 84);
    EXPECT_FALSE(companion->banner()->hasCaption());
    // The pick can vary with the hour, so the checks compare with suggestion() and not with a
    // fixed id. This must be an assertion because the next line dereferences the result.
    ASSERT_TRUE(companion->suggestion());
    EXPECT_EQ(companion->titleLabel()->text(), companion->suggestion()->title);
    EXPECT_EQ(companion->titleLabel()->textFormat(), Qt::PlainText);

    feature->beginButton()->click();
    ASSERT_EQ(navigator.depth(), 2);
    EXPECT_EQ(qobject_cast<PracticeDetail*>(navigator.topPage())->practice().id,
              QStringLiteral("evening-body-scan"));
    // Without going back first, the second click would push onto the feature card's page and the
    // depth would be 3.
    navigator.pop();
    companion->beginButton()->click();
    ASSERT_EQ(navigator.depth(), 2);
    EXPECT_EQ(qobject_cast<PracticeDetail*>(navigator.topPage())->practice().id, companion->suggestion()->id);

    // Without a catalog there is nothing to offer: no title and no "Begin".
    model->setPractices({});
    EXPECT_FALSE(companion->suggestion());
    EXPECT_TRUE(companion->beginButton()->isHidden());
    EXPECT_TRUE(companion->titleLabel()->isHidden());
}

TEST_F(CardsFixture, TheCompanionsBeginButtonTakesNewColoursFromTheThemeAlone)
{
    auto* companion = new CompanionCard(*model, *player, *theme);
    companion->setTimeZone(QTimeZone::utc());
    showAsRoot(companion);
    settle();
    const QString ivory = Theme(QStringLiteral("Ivory")).palette().accentColor.name();
    // Guards the final check: if the button already carried the Ivory accent, finding it later
    // would prove nothing.
    ASSERT_FALSE(companion->beginButton()->styleSheet().contains(ivory));
    // The preferences stay as they are: only the theme the card was given changes.
    theme->setName(QStringLiteral("Ivory"));
    settle();
    EXPECT_TRUE(companion->beginButton()->styleSheet().contains(ivory));
}

TEST_F(CardsFixture, TheNavigatorGoesBackAndDeletesTheLeftPage)
{
    auto* root = showAsRoot(new QWidget);
    EXPECT_FALSE(navigator.backAction()->isEnabled());
    // A QPointer turns null when its object is deleted, which is how the test sees that going back
    // destroys the page.
    QPointer<QWidget> pushed = new QWidget;
    navigator.push(pushed);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.topPage(), pushed.data());
    EXPECT_TRUE(navigator.backAction()->isEnabled());
    EXPECT_EQ(Navigator::of(pushed), &navigator);

    navigator.backAction()->trigger();
    settle();
    EXPECT_TRUE(pushed.isNull());
    EXPECT_EQ(navigator.topPage(), root);
    EXPECT_FALSE(navigator.backAction()->isEnabled());
    EXPECT_FALSE(navigator.pop()); // the root stays
}

TEST_F(CardsFixture, ASheetCoversTheWindowAndEscapeDismissesIt)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    SheetHost* sheet = SheetHost::of(*theme, &window);
    // Asking twice for the same window gives the same host, not a second one on top.
    ASSERT_EQ(SheetHost::of(*theme, &window), sheet);
    QPointer<QLabel> content = new QLabel(QStringLiteral("Inside"));
    sheet->present(content, SheetHost::CancelItem{QString(), QStringLiteral("Done"), QString()});
    settle();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_EQ(sheet->cancelButton()->accessibleName(), QStringLiteral("Done"));
    EXPECT_EQ(sheet->content(), content.data());

    // The sheet has to follow its window from 800 by 600 to 1000 by 700 while it is open.
    window.resize(1000, 700);
    settle();
    EXPECT_EQ(sheet->geometry(), window.rect());

    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_FALSE(sheet->isVisible());
    // Dismissing the sheet also deletes the content it was given, so a caller must not keep a raw
    // pointer to it.
    EXPECT_TRUE(content.isNull());
}
