#include "WidgetFixture.h"

#include "design/CanvasPage.h"
#include "design/Card.h"
#include "design/Eyebrow.h"
#include "design/IconChip.h"
#include "design/Theme.h"
#include "design/logic/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

using namespace veska;
using namespace veska::test;

namespace {

const QString notice = QStringLiteral("Navigation translated · content in English");

} // namespace

TEST(Card, CornerRadiusFillAndStrokeFollowTheTheme)
{
    struct Case {
        QString theme;
        double radius;
    };
    const Case cases[] = {{QStringLiteral("Dusk"), 24},
                          {QStringLiteral("Ivory"), 20},
                          {QStringLiteral("Evergreen"), 18},
                          {QStringLiteral("Extra dark"), 18},
                          {QStringLiteral("Sapphire"), 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme.toStdString());
        WidgetModel model(c.theme);
        CanvasPage page(model.theme(), QString(), QString());
        auto* card = new Card(model.theme());
        card->setFixedHeight(120);
        page.addContent(card);
        const QImage image = render(page, QSize(400, 300));
        const Palette p = Palette::forTheme(c.theme);
        EXPECT_EQ(card->cornerRadius(), c.radius);

        const QPoint o = card->mapTo(&page, QPoint(0, 0));
        const int w = card->width();
        EXPECT_TRUE(sameColour(pixel(image, o.x() + w / 2, o.y() + 60), p.surfaceColor));
        EXPECT_TRUE(sameColour(pixel(image, o.x() + w / 2, o.y()), p.lineColor));
        EXPECT_TRUE(sameColour(pixel(image, o.x() + w - 1, o.y() + 60), p.lineColor));
        // Along the diagonal of the top-left corner the page shows through just outside the arc of this
        // radius and the surface begins just inside it.
        const int outside = int(std::floor(c.radius * (1 - 1 / std::sqrt(2.0)))) - 1;
        EXPECT_TRUE(sameColour(pixel(image, o.x() + outside, o.y() + outside), p.backgroundColor));
        EXPECT_TRUE(sameColour(pixel(image, o.x() + outside + 3, o.y() + outside + 3), p.surfaceColor));
    }
}

TEST(CanvasPage, TranslationNoticeShowsForEveryLanguageButExactlyEnglish)
{
    struct Case {
        QString language;
        bool shown;
    };
    const Case cases[] = {{QStringLiteral("en"), false}, {QStringLiteral("hi"), true},
                          {QStringLiteral("gu"), true},  {QString(), true},
                          {QStringLiteral("EN"), true},  {QStringLiteral("fr"), true}};
    WidgetModel model;
    CanvasPage page(model.theme(), QStringLiteral("Today"), QString());
    auto* content = new QLabel(QStringLiteral("content"));
    page.addContent(content);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        model.setLanguage(c.language);
        render(page, QSize(800, 600));
        auto* chip = page.findChild<IconChip*>(QStringLiteral("translationNoticeChip"));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(chip->accessibleName(), notice);
            EXPECT_EQ(chip->label(), notice);
            EXPECT_EQ(chip->symbol(), QStringLiteral("exclamationmark.triangle"));
            // The notice comes first on the page, at the top padding.
            EXPECT_EQ(chip->mapTo(&page, QPoint(0, 0)), QPoint(24, 24));
        }
    }
}

TEST(CanvasPage, ContentColumnIsAtMostOneThousandPointsWideAtTheLeadingEdge)
{
    WidgetModel model;
    CanvasPage page(model.theme(), QStringLiteral("Explore"), QString());
    auto* card = new Card(model.theme());
    page.addContent(card);
    render(page, QSize(1200, 600));
    EXPECT_EQ(page.column()->width(), 1000);
    EXPECT_EQ(page.column()->mapTo(&page, QPoint(0, 0)).x(), 24);
    EXPECT_EQ(card->width(), 1000);
    render(page, QSize(700, 600));
    EXPECT_EQ(page.column()->width(), 652);
}

TEST(CanvasPage, MissingHeadingTakesNoRoomAndTheTitleSitsCloseUnderItsEyebrow)
{
    WidgetModel model;
    {
        CanvasPage page(model.theme(), QString(), QString());
        auto* first = new QLabel(QStringLiteral("first"));
        page.addContent(first);
        render(page, QSize(600, 400));
        EXPECT_EQ(first->mapTo(&page, QPoint(0, 0)).y(), 24);
    }
    {
        CanvasPage page(model.theme(), QStringLiteral("Journal"), QStringLiteral("Your records"));
        render(page, QSize(600, 400));
        auto* eyebrow = page.findChild<Eyebrow*>(QStringLiteral("pageEyebrow"));
        auto* title = page.findChild<QLabel*>(QStringLiteral("pageTitleLabel"));
        ASSERT_TRUE(eyebrow && title);
        EXPECT_EQ(eyebrow->text(), QStringLiteral("YOUR RECORDS"));
        EXPECT_EQ(title->mapTo(&page, QPoint(0, 0)).y() -
                      eyebrow->mapTo(&page, QPoint(0, eyebrow->height())).y(),
                  8);
        EXPECT_EQ(title->font().pixelSize(), 36);
    }
}

TEST(CanvasPage, TitlesFromRecordsAreShownAsPlainText)
{
    WidgetModel model;
    CanvasPage page(model.theme(), QStringLiteral("<b>Bold</b> & <i>x</i>"), QString());
    auto* title = page.findChild<QLabel*>(QStringLiteral("pageTitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Bold</b> & <i>x</i>"));
}

TEST(CanvasPage, ThemeSwitchRepaintsTheLivePageWithTheNewPalette)
{
    WidgetModel model(QStringLiteral("Evergreen"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new CanvasPage(model.theme(), QStringLiteral("Today"), QString());
    auto* card = new Card(model.theme());
    card->setFixedHeight(100);
    page->addContent(card);
    layout->addWidget(page);
    model.theme().styleWindow(&window);

    QImage before = render(window, QSize(500, 400));
    const QPoint centre = card->mapTo(&window, QPoint(card->width() / 2, 50));
    EXPECT_TRUE(sameColour(pixel(before, 5, 200), hexColor(0x072B20)));
    EXPECT_TRUE(sameColour(pixel(before, centre.x(), centre.y()), hexColor(0x0D3628)));
    EXPECT_EQ(window.palette().color(QPalette::WindowText), LabelColors::primary(false));

    model.setTheme(QStringLiteral("Ivory"));
    QApplication::processEvents();
    const QImage after = window.grab().toImage();
    // The same widgets, repainted.
    EXPECT_EQ(page->findChild<Card*>(), card);
    EXPECT_TRUE(sameColour(pixel(after, 5, 200), hexColor(0xF4F1EA)));
    EXPECT_TRUE(sameColour(pixel(after, centre.x(), centre.y()), hexColor(0xFFFFFF)));
    EXPECT_TRUE(
        sameColour(pixel(after, centre.x(), card->mapTo(&window, QPoint(0, 0)).y()), hexColor(0xDAD8CF)));
    EXPECT_EQ(window.palette().color(QPalette::WindowText), LabelColors::primary(true));
    EXPECT_EQ(card->cornerRadius(), 20);
}

// The page may be built before its window follows the theme: its title must still take the new colour.
TEST(CanvasPage, TitleTakesTheNewThemeWhenThePageWasBuiltBeforeTheWindowFollowedIt)
{
    WidgetModel model(QStringLiteral("Evergreen"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new CanvasPage(model.theme(), QStringLiteral("Today"), QString());
    layout->addWidget(page);
    model.theme().styleWindow(&window);
    render(window, QSize(500, 400));

    model.setTheme(QStringLiteral("Ivory"));
    QApplication::processEvents();
    auto* title = page->findChild<QLabel*>(QStringLiteral("pageTitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(QPalette::WindowText),
              Theme::primary(Palette::forTheme(QStringLiteral("Ivory"))));
}
