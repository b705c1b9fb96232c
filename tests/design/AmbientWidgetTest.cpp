/*
 * Drives the bubble mixer and the ambient motion view as real widgets, through mouse, keyboard,
 * accessibility interfaces and rendered pixels. The mixer tests share a fixture whose levels the
 * mixer reads and writes directly, so a test sets levels before building the mixer and afterwards
 * reads the same array to see what an input did. The view tests watch when its timer runs and how
 * its clock behaves, then hold the time still to compare a pixel. Some tests also save screenshots
 * for people to look at.
 */
#include "design/WidgetFixture.h"

#include "design/AmbientMotionView.h"
#include "design/BubbleMixer.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "design/logic/BubbleLayout.h"
#include "design/logic/Palette.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace veska;

namespace {

// The mixer works on this object's theme and levels, and its callback adds to changes, so a mixer
// must not outlive the fixture. The tests keep theirs in local variables, which are gone before
// the fixture is.
struct MixerFixture : ::testing::Test {
    Theme theme{QStringLiteral("Evergreen")};
    MixerArea::Levels levels{0, 0, 0, 0, 0, 0};
    int changes = 0;

    MixerFixture() { Fonts::registerApplicationFonts(); }

    // Showing the mixer and processing events lets the layout settle, so that area() has its final
    // size before a test reads positions from it.
    std::unique_ptr<BubbleMixer> mixer(int width)
    {
        auto m = std::make_unique<BubbleMixer>(theme, levels, [this] { ++changes; });
        m->resize(width, 400);
        m->show();
        QApplication::processEvents();
        return m;
    }
};

// Gives null when the area has no accessible interface. Most callers use the result at once, so
// such a failure would end the test program instead of failing one check.
QAccessibleInterface* bubble(MixerArea* area, int i)
{
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(area);
    return group ? group->child(i) : nullptr;
}

/// Where the screenshots for people go: beside the test program in the build folder, wherever it runs.
QString screenshotPath(const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QImage::save does not create folders, so the folder is made first; mkpath also succeeds when
    // it already exists.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

TEST_F(MixerFixture, AWideMixerPutsItsRingAndBubblesWhereTheLevelsSay)
{
    levels = {0.5, 0, 0, 0, 0, 1};
    auto m = mixer(500);
    MixerArea* area = m->area();
    ASSERT_EQ(area->size(), QSize(500, 280));
    EXPECT_EQ(
        m->hint()->text(),
        QStringLiteral("Drag a sound towards the centre to make it louder, or to the edge to silence it."));
    // The area's centre is (250, 140) and the ring's radius 112. At level 0.5 the bubble sits
    // halfway in, 56 above the centre, and its side is halfway between 36 for silence and 72 for
    // full, which is 54. Bubble 5 at level 1 lies on the centre itself, and the silent bubble 3
    // lies on the ring straight below.
    EXPECT_EQ(area->bubbleRect(0), QRectF(250 - 27, 140 - 56 - 27, 54, 54));
    EXPECT_EQ(area->bubbleRect(5).center(), QPointF(250, 140));
    EXPECT_EQ(area->bubbleRect(3), QRectF(250 - 18, 140 + 112 - 18, 36, 36));
    EXPECT_EQ(changes, 0);
}

TEST_F(MixerFixture, DraggingABubbleFollowsThePointerFromTheFirstPressEvenBeyondTheRing)
{
    auto m = mixer(250); // R = 100, centre (125, 140)
    MixerArea* area = m->area();
    ASSERT_DOUBLE_EQ(BubbleLayout::ringRadius(QSizeF(area->size())), 100);

    // A press on the middle of the silent "Ocean" bubble on the ring leaves it silent but reports it.
    const QPoint ocean = area->bubbleRect(1).center().toPoint();
    QTest::mousePress(area, Qt::LeftButton, {}, ocean);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(changes, 1);
    QTest::mouseMove(area, QPoint(128, 140));
    // The pointer is 3 from the centre of a ring of radius 100, so the level is 1 - 3 / 100 =
    // 0.97.
    EXPECT_EQ(levels[1], 0.97);
    QTest::mouseMove(area, QPoint(125, 140));
    EXPECT_EQ(levels[1], 1);
    // This point is about 260 from the centre and outside the widget. The drag still holds the
    // bubble, and the level stops at 0 instead of going negative.
    QTest::mouseMove(area, QPoint(-80, 300));
    EXPECT_EQ(levels[1], 0);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-80, 300));
    // One press and three moves each reported once; the release adds nothing.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(levels, (MixerArea::Levels{0, 0, 0, 0, 0, 0}));

    // A touch 90 points out from the centre on the "Rain" bubble sets 0.1 at once.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(125, 50));
    // The silent bubble's centre is at (125, 40) and its radius is 18, so the press 10 below the
    // centre hits it. The comparison is exact, and a plain 1 - 0.9 in doubles falls just short of
    // 0.1.
    EXPECT_EQ(levels[0], 0.1);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(125, 50));

    // A press away from every bubble changes nothing.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(125, 140));
    // If a bubble were held, this move next to the centre would set it to 0.99.
    QTest::mouseMove(area, QPoint(126, 140));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(126, 140));
    // Four reports from the "Ocean" drag and one from the "Rain" press.
    EXPECT_EQ(changes, 5);
}

TEST_F(MixerFixture, EachBubbleIsAnAdjustableChildNamedAfterItsChannel)
{
    // The first three levels suit a step of 0.05: 0.98 must stop at 1, 0.03 must stop at 0, and
    // 0.125 has room to reach 0.175. The fourth, 0.999, reads as 99 percent, so that 100 is kept
    // for a sound that is really full.
    levels = {0.98, 0.03, 0.125, 0.999, 0, 0};
    auto m = mixer(500);
    MixerArea* area = m->area();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(area);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 6);
    EXPECT_FALSE(group->text(QAccessible::Name).isEmpty());

    // The order is that of the levels array: child i names and adjusts levels[i].
    const QString names[] = {"Rain volume",     "Ocean volume",  "Bowl volume",
                             "Binaural volume", "432 Hz volume", "528 Hz volume"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* b = bubble(area, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(QAccessible::Name), names[i]);
        EXPECT_EQ(b->role(), QAccessible::Slider);
        EXPECT_EQ(b->parent(), group);
        EXPECT_EQ(group->indexOfChild(b), i);
        EXPECT_EQ(bubble(area, i), b); // made once, then kept
        ASSERT_NE(b->valueInterface(), nullptr);
        ASSERT_NE(b->actionInterface(), nullptr);
    }
    EXPECT_EQ(bubble(area, 3)->text(QAccessible::Value), QStringLiteral("99 percent"));

    const struct {
        int bubble;
        QString action;
        double after;
    } steps[] = {
        {0, QAccessibleActionInterface::increaseAction(), 1},
        {1, QAccessibleActionInterface::decreaseAction(), 0},
        {2, QAccessibleActionInterface::increaseAction(), 0.175},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.bubble);
        const int before = changes;
        bubble(area, s.bubble)->actionInterface()->doAction(s.action);
        EXPECT_DOUBLE_EQ(levels[std::size_t(s.bubble)], s.after);
        EXPECT_EQ(changes, before + 1);
    }
    EXPECT_EQ(bubble(area, 0)->text(QAccessible::Value), QStringLiteral("100 percent"));
    // Only the adjusted level was written.
    EXPECT_EQ(levels[3], 0.999);
}

// A bubble's value is the whole percent the screen shows: the number, its range and its step read in
// percent, the spoken text agrees with it, and a value set in percent moves the level.
TEST_F(MixerFixture, ABubbleReadsAndTakesItsValueInWholePercent)
{
    // In doubles 0.29 * 100 comes out just under 29, so simply cutting off the fraction would read
    // 28. Rounding to the nearest would turn 0.999 into 100 instead of 99. The two levels together
    // rule out both shortcuts.
    levels = {0.29, 0.5, 0.999, 0, 0, 0};
    auto m = mixer(500);
    const struct {
        int bubble;
        int percent;
    } reads[] = {{0, 29}, {1, 50}, {2, 99}, {3, 0}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.bubble);
        QAccessibleValueInterface* value = bubble(m->area(), r.bubble)->valueInterface();
        EXPECT_EQ(value->currentValue().toInt(), r.percent);
        // The number itself must be whole: 99.9 could pass as an integer, but would not match the
        // spoken text.
        EXPECT_EQ(value->currentValue().toDouble(), double(r.percent));
        EXPECT_EQ(bubble(m->area(), r.bubble)->text(QAccessible::Value),
                  QStringLiteral("%1 percent").arg(r.percent));
    }
    QAccessibleValueInterface* rain = bubble(m->area(), 0)->valueInterface();
    EXPECT_EQ(rain->minimumValue().toDouble(), 0);
    EXPECT_EQ(rain->maximumValue().toDouble(), 100);
    EXPECT_EQ(rain->minimumStepSize().toDouble(), 5);
    rain->setCurrentValue(40);
    EXPECT_DOUBLE_EQ(levels[0], 0.4);
    // A value past the maximum is held to 100 percent, not refused.
    rain->setCurrentValue(250);
    EXPECT_DOUBLE_EQ(levels[0], 1);
}

TEST_F(MixerFixture, TabWalksTheBubblesAndArrowsStepTheFocusedOne)
{
    levels = {0.5, 0.5, 0, 0, 0, 0};
    auto m = mixer(500);
    MixerArea* area = m->area();
    // Focus arriving by Tab starts at the first bubble.
    area->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(area->hasFocus());
    EXPECT_EQ(area->currentBubble(), 0u);
    EXPECT_TRUE(bubble(area, 0)->state().focused);

    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(levels[0], 0.55);
    // The area handles Tab itself while there is a next bubble, so the focus stays on the widget
    // and only the current bubble changes.
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(area->currentBubble(), 1u);
    EXPECT_TRUE(area->hasFocus());
    QTest::keyClick(area, Qt::Key_Down);
    QTest::keyClick(area, Qt::Key_Left);
    // Down and Left each take off 0.05, so 0.5 becomes 0.4.
    EXPECT_DOUBLE_EQ(levels[1], 0.4);
    QTest::keyClick(area, Qt::Key_Backtab);
    EXPECT_EQ(area->currentBubble(), 0u);
    // Only the three arrow keys count as changes; walking with Tab or Backtab reports nothing.
    EXPECT_EQ(changes, 3);
}

TEST_F(MixerFixture, LevelsOutsideTheirRangeAreDrawnHeldToIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    levels = {nan, -4, 9, std::numeric_limits<double>::infinity(), 0.5, 0.2};
    auto m = mixer(500);
    MixerArea* area = m->area();
    // NaN is drawn as silence: on the ring, 112 above the centre, at the smallest side of 36. The
    // level 9 is held to 1, which puts its bubble on the centre at the full side of 72.
    EXPECT_EQ(area->bubbleRect(0), QRectF(250 - 18, 140 - 112 - 18, 36, 36));
    EXPECT_EQ(area->bubbleRect(2).center(), QPointF(250, 140));
    EXPECT_EQ(area->bubbleRect(2).width(), 72);
    // Painting has to cope with the NaN and infinite levels too, not just the geometry.
    const QImage image = m->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(bubble(area, 0)->text(QAccessible::Value), QStringLiteral("0 percent"));
    // Stepping a NaN starts from silence.
    bubble(area, 0)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(levels[0], 0.05);
}

TEST_F(MixerFixture, BubbleNamesAreWhiteOnIvoryAndTheFillFollowsTheLevel)
{
    // The pixel checks rely on bubble 0 being full and bubble 3 silent; the other levels only vary
    // the screenshot.
    levels = {1, 0.35, 0.7, 0, 0.15, 0.55};
    for (const char* name : {"Dusk", "Ivory"}) {
        SCOPED_TRACE(name);
        theme.setName(QString::fromUtf8(name));
        const Palette p = Palette::forTheme(QString::fromUtf8(name));
        // On the theme's surface, as a card shows it.
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette surface;
        surface.setColor(QPalette::Window, p.surfaceColor);
        host.setPalette(surface);
        // The host on the stack owns the mixer, so each pass of the loop builds and destroys its
        // own. The fixture's theme is shared and gets its new name before the mixer is built.
        auto* m = new BubbleMixer(
            theme, levels, [this] { ++changes; }, &host);
        m->setGeometry(20, 20, 520, 320);
        host.show();
        QApplication::processEvents();
        // Without focus, nothing drawn to mark the focused bubble can colour the sampled pixels.
        m->area()->clearFocus();
        const QImage image = test::render(host, QSize(560, 360));
        image.save(
            screenshotPath(QStringLiteral("bubble-mixer-%1.png").arg(QString::fromUtf8(name).toLower())));

        // bubbleRect is in the area's coordinates; adding the positions of area and mixer turns it
        // into the host's, which are those of the image.
        const QRectF binaural = m->area()->bubbleRect(3).translated(m->area()->pos() + m->pos());
        // Four points above the bottom edge is inside the fill but below the name, so the sample
        // is fill colour alone.
        const QColor inside = test::pixel(image, int(binaural.center().x()), int(binaural.bottom() - 4));
        EXPECT_TRUE(test::sameColour(inside, test::blend(p.surfaceColor, p.accentColor, 0.35), 3));
        const QRectF rain = m->area()->bubbleRect(0).translated(m->area()->pos() + m->pos());
        const QColor full = test::pixel(image, int(rain.center().x()), int(rain.bottom() - 4));
        // The accent covers the surface at 0.35 for a silent bubble and at 0.975 for a full one.
        EXPECT_TRUE(test::sameColour(full, test::blend(p.surfaceColor, p.accentColor, 0.975), 3));
        // Somewhere on the name of the full "Rain" bubble a pixel is white on Ivory only.
        bool white = false;
        // Letter shapes depend on the font, so a box of 29 by 11 pixels round the centre is
        // searched and one nearly white pixel is enough.
        for (int dx = -14; dx <= 14 && !white; ++dx) {
            for (int dy = -5; dy <= 5 && !white; ++dy) {
                white = test::sameColour(
                    test::pixel(image, int(rain.center().x()) + dx, int(rain.center().y()) + dy), Qt::white,
                    10);
            }
        }
        // Also fails if the dark theme shows white in the name.
        EXPECT_EQ(white, p.isIvoryTheme);
    }
}

// The calls follow one view through showing, hiding, minimizing and changed inputs, so each check
// depends on the state the earlier ones left.
TEST(AmbientMotionView, ItsTimerRunsOnlyWhileShownAndWhileThePictureCanChange)
{
    QWidget host;
    host.resize(400, 300);
    auto* view = new AmbientMotionView(QStringLiteral("waves"), false, 0, false, &host);
    view->resize(400, 300);
    EXPECT_FALSE(view->ticking());
    EXPECT_EQ(view->elapsed(), 0);
    host.show();
    QApplication::processEvents();
    EXPECT_TRUE(view->ticking());
    host.hide();
    EXPECT_FALSE(view->ticking());
    host.show();
    EXPECT_TRUE(view->ticking());
    // Qt still counts a minimized window as visible, so isVisible() alone would not stop the timer
    // here.
    host.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(view->ticking());
    host.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(view->ticking());

    // Reduced motion takes away the waves, and without dimming there is no veil either, so nothing
    // is left to change. Setting a dim time brings back a veil that deepens, and the timer with
    // it.
    view->setReduce(true);
    EXPECT_FALSE(view->ticking());
    view->setDimMinutes(10);
    EXPECT_TRUE(view->ticking());
    view->hide();
    EXPECT_FALSE(view->ticking());
}

// Nothing is drawn that would look like the frame before: a scene without motion and without rain
// never ticks, and a veil that only deepens is drawn again at its own slow pace.
TEST(AmbientMotionView, ItTicksOnlyAsOftenAsThePictureChanges)
{
    struct Case {
        const char* kind;
        bool rain;
        int dim;
        bool reduce;
        bool ticks;
        int fastest; // the shortest gap between frames, in ms
    };
    // The veil's pace follows the length of the fade: 10 minutes allow a gap of 2000 ms and 5
    // minutes one of 1000 ms, each a 300th of the whole. In the last row reduced motion drops mist
    // and rain, so the slow pace holds although both were asked for.
    const Case cases[] = {
        {"waves", false, 0, false, true, AmbientMotionView::frameInterval},
        {"none", true, 0, false, true, AmbientMotionView::frameInterval},
        {"none", false, 0, false, false, 0},
        {"stars", true, 0, true, false, 0},
        {"none", false, 10, false, true, 2000},
        {"mist", true, 5, true, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.rain ? " rain" : "") + " dim " + std::to_string(c.dim) +
                     (c.reduce ? " reduced" : ""));
        QWidget host;
        host.resize(300, 200);
        auto* view = new AmbientMotionView(QString::fromUtf8(c.kind), c.rain, c.dim, c.reduce, &host);
        view->resize(300, 200);
        host.show();
        QApplication::processEvents();
        EXPECT_EQ(view->ticking(), c.ticks);
        if (c.ticks) {
            // This is a lower bound only: a slower pace passes, a faster one does not.
            EXPECT_GE(view->frameGap(), c.fastest);
        } else {
            EXPECT_EQ(view->frameGap(), 0);
        }
    }

    // A scene that stops moving stops the timer at once, and one that starts moving starts it.
    QWidget host;
    auto* view = new AmbientMotionView(QStringLiteral("waves"), false, 0, false, &host);
    host.show();
    QApplication::processEvents();
    ASSERT_TRUE(view->ticking());
    // No events are processed between setter and check, so the setter itself has to stop or start
    // the timer.
    view->setKind(QStringLiteral("none"));
    EXPECT_FALSE(view->ticking());
    view->setRain(true);
    EXPECT_TRUE(view->ticking());
}

TEST(AmbientMotionView, ItKeepsItsStartWhenTheInputsChangeAndIsInvisibleToPointerAndReader)
{
    QWidget host;
    auto* view = new AmbientMotionView(QStringLiteral("stars"), true, 10, false, &host);
    host.show();
    QApplication::processEvents();
    // The short wait makes the elapsed time clearly more than zero, so a clock restarted by one of
    // the setters would show up as a smaller value.
    QTest::qWait(30);
    const double before = view->elapsed();
    EXPECT_GT(before, 0);
    view->setKind(QStringLiteral("mist"));
    view->setRain(false);
    view->setDimMinutes(20);
    EXPECT_GE(view->elapsed(), before);

    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(face, nullptr);
    // The view is decoration, so it is reported as invisible and without a name, which leaves a
    // screen reader nothing to announce.
    EXPECT_TRUE(face->state().invisible);
    EXPECT_TRUE(face->text(QAccessible::Name).isEmpty());

    // A view made anew starts from zero.
    AmbientMotionView fresh(QStringLiteral("stars"), true, 10, false);
    // The clock does not run before the view is shown, so this is exactly 0.
    EXPECT_EQ(fresh.elapsed(), 0);
}

TEST(AmbientMotionView, ItPaintsTheShapesOverWhatLiesBeneathWithTheVeilLast)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette backdrop;
    backdrop.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    host.setPalette(backdrop);
    auto* view = new AmbientMotionView(QStringLiteral("none"), false, 10, false, &host);
    // A fixed time makes the picture independent of how long the test takes. 300 seconds is half
    // of the 10 minutes, so black lies over the backdrop at 0.425, and with the kind "none" and no
    // rain no other shape can touch the sampled pixel.
    view->setFixedTime(300);
    view->resize(200, 120);
    const QImage veiled = test::render(host, QSize(200, 120));
    EXPECT_TRUE(test::sameColour(test::pixel(veiled, 100, 60),
                                 test::blend(QColor(0x20, 0x40, 0x60), Qt::black, 0.425)));

    // The screenshots for people: waves with rain half dimmed, stars, mist.
    struct Picture {
        const char* kind;
        bool rain;
        int dim;
        double t;
        const char* file;
    } pictures[] = {{"waves", true, 10, 300, "ambient-waves-rain-half-dimmed.png"},
                    {"stars", false, 0, 40, "ambient-stars.png"},
                    {"mist", false, 0, 40, "ambient-mist.png"}};
    for (const Picture& p : pictures) {
        QWidget scene;
        scene.setAutoFillBackground(true);
        QPalette night;
        night.setColor(QPalette::Window, QColor(0x14, 0x22, 0x3a));
        scene.setPalette(night);
        auto* motion = new AmbientMotionView(QString::fromUtf8(p.kind), p.rain, p.dim, false, &scene);
        motion->setFixedTime(p.t);
        scene.resize(640, 400);
        motion->resize(640, 400);
        // These pictures are only saved, not compared, so a changed look does not fail the test.
        test::render(scene, QSize(640, 400)).save(screenshotPath(QString::fromUtf8(p.file)));
    }
}
