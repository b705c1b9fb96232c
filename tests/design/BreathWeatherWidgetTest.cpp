#include "WidgetFixture.h"

#include "design/BoxBreathView.h"
#include "design/Eyebrow.h"
#include "design/WeatherPicker.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace veska;
using namespace veska::test;

namespace {

// Paints only what the view draws, on black.
QImage paintOnBlack(QWidget& view, const QSize& size)
{
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QString selectedLabel(const WeatherPicker& picker)
{
    QString selected;
    for (WeatherTile* tile : picker.tiles()) {
        if (tile->isChecked()) {
            selected += tile->accessibleName();
        }
    }
    return selected;
}

} // namespace

TEST(BoxBreathView, DrawsACentredBoxOfSide76InsetBy12At200By100)
{
    const QColor colour(255, 255, 255);
    BoxBreathView view(1, 0.5, colour);
    const QImage image = paintOnBlack(view, QSize(200, 100));
    const BreathBox::Geometry g = view.geometry();
    EXPECT_DOUBLE_EQ(g.side, 100);
    EXPECT_DOUBLE_EQ(g.inset, 12);
    EXPECT_DOUBLE_EQ(g.box, 76);
    EXPECT_EQ(g.square(), QRectF(62, 12, 76, 76));
    EXPECT_NEAR(g.cornerRadius, 9.12, 1e-12);

    // The outline: 2 points wide on the square's edges, the colour at 0.35, nothing inside or outside.
    const QColor outline = blend(Qt::black, colour, 0.35);
    EXPECT_TRUE(sameColour(pixel(image, 61, 50), outline, 6));
    EXPECT_TRUE(sameColour(pixel(image, 62, 50), outline, 6));
    EXPECT_TRUE(sameColour(pixel(image, 58, 50), Qt::black));
    EXPECT_TRUE(sameColour(pixel(image, 66, 50), Qt::black));
    EXPECT_TRUE(sameColour(pixel(image, 137, 50), outline, 6));
    // The rounded corner leaves the square's very corner empty.
    EXPECT_TRUE(sameColour(pixel(image, 63, 13), Qt::black, 10));
    // Holding, half way: the dot in the middle of the top side, 18 across.
    EXPECT_EQ(view.dotCentre(), QPointF(100, 12));
    EXPECT_TRUE(sameColour(pixel(image, 100, 12), colour));
    EXPECT_TRUE(sameColour(pixel(image, 100 + 7, 12), colour));
    EXPECT_TRUE(sameColour(pixel(image, 100, 12 + 11), Qt::black));

    view.setPhase(7, 1);
    EXPECT_EQ(view.dotCentre(), QPointF(62, 88));
}

TEST(WeatherPicker, PressingATileWritesItsLevelAndSkipWritesMinusOne)
{
    WidgetModel model;
    WeatherPicker picker(model.theme(), QStringLiteral("How do you feel now?"), -1);
    render(picker, QSize(520, 120));
    QSignalSpy written(&picker, &WeatherPicker::stressChanged);
    EXPECT_EQ(selectedLabel(picker), QString());

    struct Press {
        QString label;
        int level;
    };
    const Press presses[] = {{QStringLiteral("Stormy"), 9},
                             {QStringLiteral("Cloudy"), 7},
                             {QStringLiteral("Misty"), 5},
                             {QStringLiteral("Clearing"), 3},
                             {QStringLiteral("Clear"), 1}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.label.toStdString());
        auto* tile = picker.findChild<WeatherTile*>(QStringLiteral("weatherTile") + press.label);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->accessibleName(), press.label);
        EXPECT_GE(tile->height(), 58);
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written.takeLast().at(0).toInt(), press.level);
        EXPECT_EQ(picker.stress(), press.level);
        EXPECT_EQ(selectedLabel(picker), press.label);
    }
    QTest::mouseClick(picker.skipButton(), Qt::LeftButton);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.takeLast().at(0).toInt(), -1);
    EXPECT_EQ(selectedLabel(picker), QString());
    EXPECT_EQ(picker.skipButton()->accessibleName(), QStringLiteral("Skip"));
    EXPECT_GE(picker.skipButton()->width(), 40);

    // Keyboard: Space on a focused tile presses it.
    WeatherTile* misty = picker.tiles()[2];
    misty->setFocus();
    QTest::keyClick(misty, Qt::Key_Space);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.takeLast().at(0).toInt(), 5);
}

TEST(WeatherPicker, ShowsARatingSetElsewhereWithoutWritingIt)
{
    struct Case {
        int stress;
        QString selected;
    };
    const Case cases[] = {{-1, QString()},
                          {0, QStringLiteral("Clear")},
                          {1, QStringLiteral("Clear")},
                          {2, QStringLiteral("Clearing")},
                          {3, QStringLiteral("Clearing")},
                          {4, QStringLiteral("Misty")},
                          {5, QStringLiteral("Misty")},
                          {6, QStringLiteral("Cloudy")},
                          {7, QStringLiteral("Cloudy")},
                          {8, QStringLiteral("Stormy")},
                          {10, QStringLiteral("Stormy")}};
    WidgetModel model;
    WeatherPicker picker(model.theme(), QString());
    QSignalSpy written(&picker, &WeatherPicker::stressChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stress);
        picker.setStress(c.stress);
        EXPECT_EQ(selectedLabel(picker), c.selected);
    }
    EXPECT_EQ(written.count(), 0);
    // Without a title there is no eyebrow; with one it reads in capitals above the row.
    EXPECT_EQ(picker.findChild<Eyebrow*>(), nullptr);
    WeatherPicker titled(model.theme(), QStringLiteral("How do you feel now?"));
    auto* eyebrow = titled.findChild<Eyebrow*>();
    ASSERT_NE(eyebrow, nullptr);
    EXPECT_EQ(eyebrow->text(), QStringLiteral("HOW DO YOU FEEL NOW?"));
}
