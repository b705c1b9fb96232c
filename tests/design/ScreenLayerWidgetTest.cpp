#include "WidgetFixture.h"

#include "design/ClampedLabel.h"
#include "design/ColumnGridLayout.h"
#include "design/Eyebrow.h"
#include "design/Fonts.h"
#include "design/ShrinkLabel.h"
#include "design/Spinner.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "tests/support/LogCapture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>

using namespace veska;
using namespace veska::test;

TEST(Fonts, RendersUseTheRegisteredFamilies)
{
    Fonts::registerApplicationFonts();
    EXPECT_EQ(QFontInfo(Fonts::systemFont(13)).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(Fonts::roundedFont(26)).family(), QStringLiteral("Quicksand"));
    EXPECT_EQ(QFontInfo(Fonts::serifFont(26)).family(), QStringLiteral("Noto Serif"));
    EXPECT_EQ(Fonts::systemFont(19.2).pixelSize(), 19);
}

TEST(Fonts, IndicTextTakesItsOwnFaceLargerAndShapesWithoutWarnings)
{
    Fonts::registerApplicationFonts();
    struct Case {
        QString text;
        QFont::Weight weight;
        QString family;
        int pixelSize;
        QFont::Weight shownWeight;
    };
    const QString inter = QStringLiteral("Inter");
    const Case cases[] = {
        {QStringLiteral("Learn"), QFont::Normal, inter, 13, QFont::Normal},
        {QStringLiteral("आज"), QFont::Normal, QStringLiteral("Noto Sans Devanagari"), 15, QFont::Normal},
        {QStringLiteral("सहेजे गए"), QFont::Medium, QStringLiteral("Noto Sans Devanagari"), 15, QFont::Normal},
        {QStringLiteral("દિનચર્યા"), QFont::Normal, QStringLiteral("Noto Sans Gujarati"), 15, QFont::Normal},
        {QStringLiteral("સાચવેલ"), QFont::DemiBold, QStringLiteral("Noto Sans Gujarati"), 15, QFont::Bold},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QFont font = Fonts::fontForText(Fonts::systemFont(13, c.weight), c.text);
        EXPECT_EQ(font.families().value(0), c.family);
        EXPECT_EQ(QFontInfo(font).family(), c.family);
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.shownWeight);
        QLabel label(c.text);
        label.setFont(font);
        label.grab();
    }
    for (const auto& line : log.lines()) {
        EXPECT_FALSE(line.text.contains(QStringLiteral("OpenType support missing")))
            << line.text.toStdString();
    }
}

TEST(ClampedLabel, WrapsToItsLinesThenElidesAndDescribesTheWholeText)
{
    Fonts::registerApplicationFonts();
    struct Case {
        QString text;
        int lines;
        int shownLines;
        bool clamped;
    };
    const Case cases[] = {
        {QStringLiteral("Morning walk"), 2, 1, false},
        {QStringLiteral("A walk by the river before the day begins, slowly"), 3, 2, false},
        {QString(100000, QLatin1Char('W')), 2, 2, true},
        {QString(20000, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")), 3, 3, true},
        {QString::number(1e308, 'f', 1), 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(30).toStdString());
        QWidget host;
        auto* label = new ClampedLabel(c.text, c.lines, &host);
        label->setFont(Fonts::systemFont(13));
        host.resize(240, 200);
        label->setGeometry(0, 0, 240, label->heightForWidth(240));
        host.show();
        const QStringList lines = label->shownLines(240);
        EXPECT_EQ(lines.size(), c.shownLines);
        const QFontMetricsF metrics(label->font());
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), 240.5) << line.toStdString();
        }
        EXPECT_EQ(label->isClamped(), c.clamped);
        EXPECT_EQ(label->accessibleDescription(), c.clamped ? c.text : QString());
        // Its size never follows the whole text's length.
        EXPECT_LE(label->sizeHint().width(), ClampedLabel::widestHint);
        EXPECT_LE(label->heightForWidth(240), int(std::ceil(metrics.lineSpacing() * c.lines)) + 1);
    }
}

TEST(Typography, TextStylesAreMacPixelSizesScaledPerWindow)
{
    struct Case {
        TextStyle style;
        int px;
    };
    const Case cases[] = {
        {TextStyle::LargeTitle, 26}, {TextStyle::Title, 22},       {TextStyle::Title2, 17},
        {TextStyle::Title3, 15},     {TextStyle::Headline, 13},    {TextStyle::Body, 13},
        {TextStyle::Callout, 12},    {TextStyle::Subheadline, 11}, {TextStyle::Footnote, 10},
        {TextStyle::Caption, 10},    {TextStyle::Caption2, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(Typography::font(c.style).pixelSize(), c.px);
    }
    EXPECT_EQ(Typography::font(TextStyle::Headline).weight(), QFont::Bold);

    QWidget large;
    auto* child = new QLabel(&large);
    QWidget normal;
    auto* other = new QLabel(&normal);
    Typography::setScale(&large, Typography::largeTextScale);
    EXPECT_EQ(Typography::font(TextStyle::Body, child).pixelSize(), 15);
    EXPECT_EQ(child->font().pixelSize(), 15);
    EXPECT_EQ(Typography::font(TextStyle::Body, other).pixelSize(), 13);
}

TEST(ShrinkLabel, ShrinksToItsFactorBeforeCuttingTheText)
{
    Fonts::registerApplicationFonts();
    const QFont font = Fonts::systemFont(20);
    const QString text = QStringLiteral("Breathing space");
    const double natural = QFontMetricsF(font).horizontalAdvance(text);

    const ShrinkLabel::Fit roomy = ShrinkLabel::fit(text, font, natural + 1, 0.8);
    EXPECT_EQ(roomy.font.pixelSize(), 20);
    EXPECT_EQ(roomy.text, text);

    const ShrinkLabel::Fit tight = ShrinkLabel::fit(text, font, natural * 0.9, 0.8);
    EXPECT_LT(tight.font.pixelSize(), 20);
    EXPECT_GE(tight.font.pixelSize(), 16);
    EXPECT_EQ(tight.text, text);

    const ShrinkLabel::Fit cut = ShrinkLabel::fit(text, font, natural * 0.5, 0.8);
    EXPECT_EQ(cut.font.pixelSize(), 16);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(cut.font).horizontalAdvance(cut.text), natural * 0.5);
}

TEST(ColumnGridLayout, FitsAsManyEqualColumnsAsTheWidthAllows)
{
    EXPECT_EQ(ColumnGridLayout::columnsFor(600, 260, 14), 2);
    EXPECT_EQ(ColumnGridLayout::columnsFor(500, 260, 14), 1);
    EXPECT_EQ(ColumnGridLayout::columnsFor(0, 260, 14), 1);
    EXPECT_EQ(ColumnGridLayout::columnsFor(1100, 260, 14), 4);

    QWidget host;
    auto* columns = new ColumnGridLayout(260, 14, &host);
    std::vector<QWidget*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new QLabel(QStringLiteral("item"));
        item->setFixedHeight(40 + i * 10);
        columns->addWidget(item);
        items.push_back(item);
    }
    render(host, QSize(600, 300));
    EXPECT_EQ(columns->columnCount(), 2);
    EXPECT_EQ(items[0]->x(), 0);
    EXPECT_EQ(items[0]->width(), 293);
    EXPECT_EQ(items[1]->x(), 307);
    EXPECT_EQ(items[2]->geometry().topLeft(), QPoint(0, 64));
    EXPECT_EQ(columns->heightForWidth(600), 50 + 14 + 60);
}

TEST(Spinner, AnimatesOnlyWhileVisibleAndHasNoName)
{
    Spinner spinner;
    EXPECT_FALSE(spinner.isAnimating());
    spinner.show();
    EXPECT_TRUE(spinner.isAnimating());
    spinner.hide();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.accessibleName(), QString());
}

TEST(Typography, LargeTextPreferenceScalesTheBoundWindowLive)
{
    WidgetModel model;
    QWidget window;
    auto* eyebrow = new Eyebrow(model.theme(), QStringLiteral("For you now"), &window);
    model.theme().scaleText(&window);
    EXPECT_EQ(eyebrow->eyebrowFont().pixelSize(), 10);
    model->updatePreferences([](Preferences& p) { p.largeText = true; });
    EXPECT_EQ(Typography::font(TextStyle::Body, eyebrow).pixelSize(), 15);
    EXPECT_EQ(eyebrow->eyebrowFont().pixelSize(), 11);
    model->updatePreferences([](Preferences& p) { p.largeText = false; });
    EXPECT_EQ(Typography::font(TextStyle::Body, eyebrow).pixelSize(), 13);
}
