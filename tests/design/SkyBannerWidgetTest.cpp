/*
 * Draws the sky banner and the night sky card off screen with a settable clock and checks pixels,
 * labels and timer state. The fixture holds a model over a temporary directory; the card test
 * saves completions there and passes the records on through a signal, while the banner tests need
 * just the theme and the clock. The widgets take the clock as a function, so moving the fixture's
 * clock changes what they next show.
 */
#include "design/WidgetFixture.h"

#include "core/RecordKinds.h"
#include "design/IconChip.h"
#include "design/NightSkyCard.h"
#include "design/SkyBanner.h"
#include "design/Theme.h"
#include "design/logic/Palette.h"
#include "design/logic/SkyDrawing.h"

#include <QDir>

using namespace veska;

namespace {

// Members are destroyed in reverse order, so the model goes before the clock and the directory it
// was built on. GoogleTest makes a new fixture for each test, so no records carry over.
struct SkyFixture : ::testing::Test {
    test::TempDir dir;
    test::FixedClock clock{QDateTime(QDate(2000, 1, 21), QTime(22, 0), Qt::UTC)};
    std::unique_ptr<AppModel> model;
    Theme theme;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        AppEnvironment e;
        e.storageRoot = dir.path() + QStringLiteral("/Veska");
        e.secrets = std::make_shared<MemorySecretStore>();
        e.clock = clock.fn();
        model = std::make_unique<AppModel>(e);
    }

    // A fresh id on each call makes a new record rather than replacing the one before.
    void addCompletion(const QDateTime& when, double seconds)
    {
        model->save(RecordKind::completion,
                    Payload{{PayloadKey::date, JSONValue(Codec::isoDate(when))},
                            {PayloadKey::seconds, JSONValue(seconds)},
                            {PayloadKey::sessionId, JSONValue(QStringLiteral("quiet-rest"))}},
                    AppModel::newID());
    }
};

// Leaves a picture beside the test executable for a person to look at; no check reads it back.
void save(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    widget.grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png"));
}

} // namespace

// At 22:00 the moon has gone 4 of its 12 hours, a third of the arc: x = 300 - 258 × cos 60° = 171
// and y = 78.12 - 67.2 × sin 60° = 19.9, hence pixel (171, 20). The zone is set to UTC because
// another zone would move the moon.
TEST_F(SkyFixture, BannerAtAFullMoonNightShowsTheMoonOnTheArcAndFollowsTheClock)
{
    SkyBanner banner(theme, clock.fn(), 84, false);
    banner.setTimeZone(QTimeZone::utc());
    EXPECT_EQ(banner.accessibleName(), QStringLiteral("Night sky. A quiet night · full moon"));
    const QImage night = test::render(banner, QSize(600, 84));
    save(banner, QStringLiteral("sky-night"));
    EXPECT_TRUE(test::sameColour(test::pixel(night, 171, 20), hexColor(SkyDrawing::moonColor), 4));
    EXPECT_EQ(banner.redrawTimer().interval(), 300000);
    EXPECT_TRUE(banner.redrawTimer().isActive());

    // The timer's step takes the clock again: at noon the sun stands at the top of the arc.
    clock.set(QDateTime(QDate(2000, 1, 21), QTime(12, 0), Qt::UTC));
    banner.tick();
    const QImage noon = banner.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(test::sameColour(test::pixel(noon, 300, 11), hexColor(SkyDrawing::sunColor), 4));
    EXPECT_TRUE(banner.accessibleName().startsWith(QStringLiteral("Day sky. ")));

    // A hidden banner has nothing to redraw, so its timer must stop.
    banner.hide();
    EXPECT_FALSE(banner.redrawTimer().isActive());
}

TEST_F(SkyFixture, BannerDefaultsToACaptionedBannerOf128Points)
{
    SkyBanner banner(theme, clock.fn());
    EXPECT_EQ(banner.bannerHeight(), 128);
    EXPECT_TRUE(banner.hasCaption());
    banner.setTimeZone(QTimeZone::utc());
    const QImage image = test::render(banner, QSize(600, 128));
    save(banner, QStringLiteral("sky-captioned"));
    EXPECT_EQ(image.height(), 128);
    // White caption text lies somewhere in the bottom-left band.
    int bright = 0;
    // The band covers rows 94 to 117. The night gradient stays far below 200 in each channel, so a
    // pixel this bright is not background; more than ten are asked for so that a stray speck does
    // not pass.
    for (int y = 128 - 34; y < 128 - 10; ++y) {
        for (int x = 14; x < 200; ++x) {
            const QColor c = test::pixel(image, x, y);
            bright += (c.red() > 200 && c.green() > 200 && c.blue() > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 10);
}

TEST_F(SkyFixture, NightSkyCardGainsItsFirstStarAsSoonAsItIsGivenTheRecords)
{
    NightSkyCard card(theme, clock.fn());
    // As the page that holds it does: the records again on every change.
    QObject::connect(model.get(), &AppModel::recordsChanged, &card,
                     [&] { card.setRecords(model->records()); });
    card.setTimeZone(QTimeZone::utc());
    test::render(card, QSize(600, 300));
    EXPECT_TRUE(card.showsHint());
    EXPECT_TRUE(card.legend()->isHidden());
    EXPECT_EQ(card.canvas()->accessibleName(), card.sky().summary());
    save(card, QStringLiteral("night-sky-empty"));

    // No event loop runs between the save and the checks, so the signal must reach the card within
    // the call.
    addCompletion(clock.now().addSecs(-3600), 120);
    EXPECT_FALSE(card.showsHint());
    ASSERT_FALSE(card.legend()->isHidden());
    EXPECT_EQ(card.starChip()->label(), QStringLiteral("1"));
    EXPECT_EQ(card.moonChip()->label(), QStringLiteral("1 days"));
    EXPECT_EQ(card.canvas()->accessibleName(), card.sky().summary());

    // A practice under a minute adds no star.
    addCompletion(clock.now().addSecs(-1800), 30);
    EXPECT_EQ(card.starChip()->label(), QStringLiteral("1"));
    test::render(card, QSize(600, 300));
    save(card, QStringLiteral("night-sky-one-star"));
}
