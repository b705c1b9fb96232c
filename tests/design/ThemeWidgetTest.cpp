/*
 * Checks that a theme object alone carries name, text size and language to whatever was built from
 * it. Signal spies show which setter reports what, and a styled window and a card then show that
 * existing widgets take on the change at once, with no event loop run in between.
 */
#include "WidgetFixture.h"

#include "design/Card.h"
#include "design/Eyebrow.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QSignalSpy>

using namespace veska;
using namespace veska::test;

TEST(Theme, EachSetterSignalsItsOwnConcernAndTheCommonChangeOnlyOnARealChange)
{
    Theme theme;
    EXPECT_EQ(theme.name(), QStringLiteral("Evergreen"));
    EXPECT_EQ(theme.language(), QStringLiteral("en"));
    EXPECT_FALSE(theme.largeText());
    QSignalSpy changed(&theme, &Theme::changed);
    QSignalSpy palette(&theme, &Theme::paletteChanged);
    QSignalSpy scale(&theme, &Theme::textScaleChanged);
    QSignalSpy language(&theme, &Theme::languageChanged);

    // Setting the value already held must be silent, or widgets would restyle for nothing.
    theme.setName(QStringLiteral("Evergreen"));
    theme.setLargeText(false);
    theme.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(changed.count(), 0);

    theme.setName(QStringLiteral("Ivory"));
    EXPECT_EQ(palette.count(), 1);
    EXPECT_TRUE(theme.isLight());
    EXPECT_EQ(theme.palette().backgroundColor, Palette::forTheme(QStringLiteral("Ivory")).backgroundColor);
    theme.setLargeText(true);
    EXPECT_EQ(scale.count(), 1);
    EXPECT_EQ(theme.textScale(), Typography::largeTextScale);
    theme.setLanguage(QStringLiteral("hi"));
    EXPECT_EQ(language.count(), 1);
    // One common change for each of the three real changes; the palette count below is still 1, so
    // text size and language do not pass for a colour change.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(palette.count(), 1);
}

TEST(Theme, StyledWindowTakesANewPaletteAndTextScaleOnChange)
{
    Theme theme(QStringLiteral("Dusk"));
    QWidget window;
    ThemeApplier* applier = theme.styleWindow(&window);
    theme.scaleText(&window);
    EXPECT_EQ(applier->colors().background, Palette::forTheme(QStringLiteral("Dusk")).backgroundColor);
    EXPECT_EQ(Typography::scale(&window), 1.0);

    theme.setName(QStringLiteral("Ivory"));
    theme.setLargeText(true);
    // Read through the applier fetched before the change, which must therefore be updated in place
    // and not replaced.
    EXPECT_EQ(applier->colors().background, Palette::forTheme(QStringLiteral("Ivory")).backgroundColor);
    EXPECT_TRUE(applier->colors().light);
    EXPECT_EQ(Typography::scale(&window), Typography::largeTextScale);
}

TEST(Theme, IsAllASharedWidgetNeedsToBeBuiltAndToFollowAChange)
{
    // No model anywhere: a card and its eyebrow are made from the theme object alone.
    Theme theme(QStringLiteral("Dusk"));
    Card card(theme);
    card.addContent(new Eyebrow(theme, QStringLiteral("Tonight")));
    card.setFixedHeight(120);
    const Palette dusk = Palette::forTheme(QStringLiteral("Dusk"));
    EXPECT_EQ(card.cornerRadius(), dusk.cornerRadius);
    // The sampled point is at mid-width, 20 above the bottom edge and clear of the rounded
    // corners, so it shows plain surface colour.
    EXPECT_TRUE(sameColour(pixel(render(card, QSize(300, 120)), 150, 100), dusk.surfaceColor));

    theme.setName(QStringLiteral("Ivory"));
    const Palette ivory = Palette::forTheme(QStringLiteral("Ivory"));
    EXPECT_EQ(card.cornerRadius(), ivory.cornerRadius);
    EXPECT_TRUE(sameColour(pixel(render(card, QSize(300, 120)), 150, 100), ivory.surfaceColor));
}
