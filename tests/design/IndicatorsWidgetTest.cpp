#include "WidgetFixture.h"

#include "core/VeskaError.h"
#include "design/ArtView.h"
#include "design/BrandTitle.h"
#include "design/CardPhoto.h"
#include "design/HearTile.h"
#include "design/Meter.h"
#include "design/WeekDots.h"
#include "design/logic/Palette.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QPointer>
#include <QSignalSpy>

using namespace veska;
using namespace veska::test;

namespace {

const QString imageId = QStringLiteral("0123456789abcdef0123456789abcdef");

Practice photographed(std::optional<QString> asset)
{
    Practice p;
    p.id = QStringLiteral("photo");
    p.method = QStringLiteral("imagery");
    p.duration = 300;
    p.imageAsset = std::move(asset);
    return p;
}

QCoro::Task<QString> refusedDownload()
{
    throw VeskaError("Media download failed or returned an unsupported type.");
    co_return QString();
}

QCoro::Task<QString> downloadedTo(QString path)
{
    co_return path;
}

void spin(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace

TEST(WeekDots, CountsTheDaysOfThisWeekWithAPracticeInTheLocalZone)
{
    const QTimeZone berlin("Europe/Berlin");
    // Thursday afternoon; completions this Monday 08:00 and this Wednesday 23:30, Berlin time.
    WidgetModel model(QStringLiteral("Dusk"), QDateTime(QDate(2025, 3, 13), QTime(15, 0), berlin));
    model.addCompletion(QDateTime(QDate(2025, 3, 10), QTime(8, 0), berlin));
    model.addCompletion(QDateTime(QDate(2025, 3, 12), QTime(23, 30), berlin));
    WeekDots dots(model.theme(), model.clock());
    dots.setRecords(model->records());
    dots.setTimeZone(berlin);
    const QImage image = render(dots, QSize(280, dots.sizeHint().height()));
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("2 of 7 days with a practice this week"));

    const Palette p = Palette::forTheme(QStringLiteral("Dusk"));
    const double cell = 280 / 7.0;
    auto dotCentre = [&](int i) { return pixel(image, int(cell * (i + 0.5)), 11); };
    EXPECT_TRUE(sameColour(dotCentre(0), p.accentColor));
    EXPECT_TRUE(sameColour(dotCentre(2), p.accentColor));
    EXPECT_FALSE(sameColour(dotCentre(1), p.accentColor, 30));
    EXPECT_FALSE(sameColour(dotCentre(3), p.accentColor, 30));
    // Today's outline is the accent, 2 points wide, at the left edge of its circle.
    EXPECT_TRUE(sameColour(pixel(image, int(cell * 3.5) - 10, 11), p.accentColor, 8));

    // A new completion shows once the dots are given the records again.
    model.addCompletion(QDateTime(QDate(2025, 3, 13), QTime(9, 0), berlin));
    dots.setRecords(model->records());
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("3 of 7 days with a practice this week"));
}

TEST(Meter, FillsBarsBelowTheValueAndReadsItOutOfTen)
{
    WidgetModel model(QStringLiteral("Evergreen"));
    const Palette p = Palette::forTheme(QStringLiteral("Evergreen"));
    Meter meter(model.theme(), 7);
    const QImage image = render(meter, meter.sizeHint());
    EXPECT_EQ(meter.accessibleName(), QStringLiteral("7 out of 10"));
    EXPECT_EQ(meter.size(), QSize(68, 17));
    // Bar i starts at 7 i; bar 6 (14 high) is accent, bar 7 (15 high) is not.
    EXPECT_TRUE(sameColour(pixel(image, 6 * 7 + 2, 12), p.accentColor));
    EXPECT_FALSE(sameColour(pixel(image, 7 * 7 + 2, 12), p.accentColor, 30));
    // Bars are bottom-aligned: above bar 6 (height 14) lies the same background as above bar 0.
    EXPECT_EQ(pixel(image, 6 * 7 + 2, 1), pixel(image, 2, 1));
    EXPECT_FALSE(sameColour(pixel(image, 6 * 7 + 2, 1), p.accentColor, 30));

    meter.setValue(-3);
    EXPECT_EQ(meter.accessibleName(), QStringLiteral("-3 out of 10"));
}

TEST(CardPhoto, ShowsACachedPhotoAndStaysSilentOnEveryFailure)
{
    WidgetModel model;
    // No image: nothing is fetched.
    {
        CardPhoto photo(model.fetch(), photographed(std::nullopt));
        render(photo, QSize(200, 128));
        EXPECT_EQ(photo.downloadsStarted(), 0);
        EXPECT_FALSE(photo.hasPhoto());
        EXPECT_TRUE(photo.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // No server and nothing cached: the download fails, and nobody hears of it.
    {
        CardPhoto photo(model.fetch(), photographed(imageId));
        EXPECT_EQ(photo.downloadsStarted(), 0); // not before it is shown
        render(photo, QSize(200, 128));
        spin(50);
        EXPECT_EQ(photo.downloadsStarted(), 1);
        EXPECT_FALSE(photo.hasPhoto());
        EXPECT_EQ(model->message(), QString());
    }
    // A cached file that is no image: silent too.
    const QString path = model->mediaURL(imageId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, QByteArray("not an image at all"));
    {
        CardPhoto photo(model.fetch(), photographed(imageId));
        render(photo, QSize(200, 128));
        spin(50);
        EXPECT_FALSE(photo.hasPhoto());
        EXPECT_EQ(model->message(), QString());
    }
    // A cached photo is decoded, scaled down to the card, and drawn to fill it.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(path, "PNG"));
    {
        CardPhoto photo(model.fetch(), photographed(imageId));
        QSignalSpy loaded(&photo, &CardPhoto::photoLoaded);
        const QImage shown = [&] {
            render(photo, QSize(200, 128));
            spin(50);
            return photo.grab().toImage();
        }();
        EXPECT_EQ(loaded.count(), 1);
        ASSERT_TRUE(photo.hasPhoto());
        EXPECT_LE(photo.photo().width(), 800);
        EXPECT_LT(photo.photo().height(), 400);
        EXPECT_TRUE(sameColour(pixel(shown, 100, 64), QColor(10, 200, 30)));
        EXPECT_TRUE(sameColour(pixel(shown, 1, 1), QColor(10, 200, 30)));
    }
}

TEST(CardPhoto, FailedPhotoIsFetchedAgainWhenTheCardIsShownAgain)
{
    TempDir dir;
    const QString path = dir.path() + QStringLiteral("/photo.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 30));
    ASSERT_TRUE(picture.save(path, "PNG"));
    int fetches = 0;
    bool refuse = true;
    CardPhoto photo(
        [&](QString) {
            ++fetches;
            return refuse ? refusedDownload() : downloadedTo(path);
        },
        photographed(imageId));
    render(photo, QSize(200, 128));
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(photo.hasPhoto());

    // Each new showing of a card without its photo tries once more, until one arrives.
    photo.hide();
    photo.show();
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(photo.hasPhoto());
    refuse = false;
    photo.hide();
    photo.show();
    EXPECT_EQ(fetches, 3);
    EXPECT_TRUE(photo.hasPhoto());
    EXPECT_EQ(photo.downloadsStarted(), 3);
    // A card that shows its photo fetches nothing more.
    photo.hide();
    photo.show();
    EXPECT_EQ(fetches, 3);
}

TEST(CardPhoto, DownloadEndingAfterTheViewWentAwayTouchesNothing)
{
    WidgetModel model;
    // A server that refuses the connection: the failure arrives only after the view is gone.
    model->setServer(QStringLiteral("https://127.0.0.1:9"));
    QPointer<CardPhoto> photo = new CardPhoto(model.fetch(), photographed(imageId));
    render(*photo, QSize(200, 128));
    EXPECT_EQ(photo->downloadsStarted(), 1);
    delete photo.data();
    spin(1500);
    EXPECT_TRUE(photo.isNull());
    EXPECT_EQ(model->message(), QString());
}

TEST(HearTile, IsAnnouncedByItsSpokenTextAndShowsTheOffBadge)
{
    WidgetModel model(QStringLiteral("Dusk"));
    HearTile tile(model.theme(), QStringLiteral("waves"), QStringLiteral("Sound"), false,
                  QStringLiteral("No sound"));
    const QImage image = render(tile, QSize(160, tile.sizeHint().height()));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("No sound"));
    // The status disc sits at the badge's lower trailing corner, filled B0605A.
    const int badgeRight = 80 + 25;
    const int badgeBottom = 14 + 50;
    EXPECT_TRUE(sameColour(pixel(image, badgeRight - 16, badgeBottom - 9), hexColor(0xB0605A)));
}

TEST(BrandTitle, DrawsARoundMarkBesideTheNameInTheThemeFont)
{
    WidgetModel model(QStringLiteral("Dusk"));
    BrandTitle title(model.theme(), 19);
    EXPECT_EQ(title.markSide(), 27);
    EXPECT_EQ(title.accessibleName(), QStringLiteral("Orlenby"));
    EXPECT_EQ(QFontInfo(title.nameFont()).family(), QStringLiteral("Quicksand"));
    EXPECT_EQ(title.nameFont().pixelSize(), 19);
    model.setTheme(QStringLiteral("Ivory"));
    EXPECT_EQ(QFontInfo(title.nameFont()).family(), QStringLiteral("Noto Serif"));
    EXPECT_TRUE(title.nameFont().italic());
}

TEST(ArtView, PaintsTheThemeAndMethodGradient)
{
    WidgetModel model(QStringLiteral("Dusk"));
    ArtView art(model.theme(), QStringLiteral("sound"));
    const QImage image = render(art, QSize(300, 128));
    EXPECT_EQ(art.height(), 128);
    EXPECT_TRUE(sameColour(pixel(image, 0, 0), hexColor(0x3B3566), 4));
    EXPECT_TRUE(sameColour(pixel(image, 299, 127), hexColor(0x1F1A33), 4));
}
