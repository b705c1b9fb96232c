#include "design/logic/Palette.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace veska {
namespace {

quint32 hex(const QColor& c)
{
    return c.rgb() & 0xFFFFFF;
}

TEST(Palette, EveryThemeHasItsColoursRadiusAndDisplayFont)
{
    const struct {
        const char* theme;
        quint32 background, surface, raised, line, accent, onAccent, secondAccent;
        double radius;
        FontDesign design;
        bool bold;
        bool evergreen, ivory, dusk;
    } cases[] = {
        {"Evergreen", 0x072B20, 0x0D3628, 0x154332, 0x24533F, 0xBBD7A3, 0x003B2B, 0xE6D3A0, 18,
         FontDesign::Rounded, true, true, false, false},
        {"Ivory", 0xF4F1EA, 0xFFFFFF, 0xE6ECE3, 0xDAD8CF, 0x3F6B55, 0xFFFFFF, 0x3D6E8C, 20, FontDesign::Serif,
         false, false, true, false},
        {"Dusk", 0x251E33, 0x322943, 0x3E3354, 0x4A3E61, 0xF4BDA4, 0x251E33, 0xBCA9E3, 24,
         FontDesign::Rounded, true, false, false, true},
        {"Extra dark", 0x030609, 0x0B111A, 0x141C28, 0x293547, 0xDBC397, 0x0B1426, 0x7FB8B5, 18,
         FontDesign::Serif, false, false, false, false},
        // Every other name, however close to a real one, gets the fallback column.
        {"Sapphire", 0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5, 18,
         FontDesign::Serif, false, false, false, false},
        {"", 0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5, 18, FontDesign::Serif,
         false, false, false, false},
        {"dusk", 0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5, 18, FontDesign::Serif,
         false, false, false, false},
        {" Dusk", 0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5, 18, FontDesign::Serif,
         false, false, false, false},
        {"EVERGREEN", 0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5, 18,
         FontDesign::Serif, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        const Palette p = Palette::forTheme(QString::fromUtf8(c.theme));
        EXPECT_EQ(hex(p.backgroundColor), c.background);
        EXPECT_EQ(hex(p.surfaceColor), c.surface);
        EXPECT_EQ(hex(p.raisedColor), c.raised);
        EXPECT_EQ(hex(p.lineColor), c.line);
        EXPECT_EQ(hex(p.accentColor), c.accent);
        EXPECT_EQ(hex(p.onAccentColor), c.onAccent);
        EXPECT_EQ(hex(p.secondAccentColor), c.secondAccent);
        EXPECT_EQ(p.cornerRadius, c.radius);
        EXPECT_EQ(p.displayFont(36), (FontChoice{c.design, c.bold, false, 36}));
        EXPECT_EQ(p.isEvergreenTheme, c.evergreen);
        EXPECT_EQ(p.isIvoryTheme, c.ivory);
        EXPECT_EQ(p.isDuskTheme, c.dusk);
        EXPECT_EQ(p.accentColor.alphaF(), 1.0);
    }
}

TEST(Palette, HexColourTakesEachByteOver255AndIgnoresTheHighestByte)
{
    const RgbComponents rgb = hexComponents(0x072B20);
    EXPECT_EQ(rgb.red, 0.027450980392156862);
    EXPECT_EQ(rgb.green, 0.16862745098039217);
    EXPECT_EQ(rgb.blue, 0.12549019607843137);
    EXPECT_EQ(rgb.opacity, 1.0);
    EXPECT_EQ(hexComponents(0xFF072B20), rgb);
    EXPECT_EQ(hexComponents(0xFFFFFF), (RgbComponents{1, 1, 1, 1}));

    const QColor c = hexColor(0x072B20);
    EXPECT_EQ(c.rgb() & 0xFFFFFF, 0x072B20u);
    EXPECT_FLOAT_EQ(c.redF(), float(rgb.red));
    EXPECT_FLOAT_EQ(c.greenF(), float(rgb.green));
    EXPECT_FLOAT_EQ(c.blueF(), float(rgb.blue));
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(hexColor(0xFFFFFFFF), hexColor(0xFFFFFF));
    EXPECT_EQ(hexColor(0xFFFFFF), QColor(Qt::white));
    EXPECT_EQ(hexColor(0xAB000000), QColor(Qt::black));
}

TEST(Palette, ContrastRatioFollowsTheRelativeLuminanceOfBothColours)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(hexColor(0x777777), hexColor(0x777777)), 1.0, 1e-9);
    // A known pair: #767676 on white is the lightest grey that reaches 4.5:1.
    EXPECT_NEAR(contrastRatio(hexColor(0x767676), Qt::white), 4.54, 0.01);
    QColor half(Qt::white);
    half.setAlphaF(0.5f);
    EXPECT_NEAR(blended(half, Qt::black).redF(), 0.5, 0.01);
}

// A focused control is told apart from its surroundings in every theme: the ring (and a check box's
// outline) against the page, a card and a raised tile, and the ring a chosen chip draws on its fill.
TEST(Palette, FocusRingsAndCheckBoxesStandOutThreeToOneInEveryTheme)
{
    for (const QString& theme : {ThemeName::evergreen, ThemeName::ivory, ThemeName::dusk,
                                 ThemeName::extraDark, QStringLiteral("any other name")}) {
        SCOPED_TRACE(theme.toStdString());
        const Palette p = Palette::forTheme(theme);
        const QColor ring = focusRingColor(p);
        for (const QColor& behind : {p.backgroundColor, p.surfaceColor, p.raisedColor}) {
            EXPECT_GE(contrastRatio(ring, behind), 3.0) << behind.name().toStdString();
        }
        EXPECT_GE(contrastRatio(p.onAccentColor, p.accentColor), 3.0);
    }
}

} // namespace
} // namespace veska
