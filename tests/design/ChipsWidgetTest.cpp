#include "WidgetFixture.h"

#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/EmptyState.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/MetaChips.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/TileFace.h"
#include "design/logic/Look.h"
#include "design/logic/Visuals.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace veska;
using namespace veska::test;

namespace {

// The bounding box of the pixels drawn at (nearly) full strength of white on black.
QRect brightBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 150) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

QImage badgeImage(double size)
{
    const int side = int(size);
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    IconBadge::paintBadge(painter, QRectF(0, 0, size, size), QStringLiteral("plus"), Qt::white);
    return image;
}

Practice practiceOf(qint64 seconds)
{
    Practice p;
    p.id = QStringLiteral("p");
    p.method = QStringLiteral("breathing");
    p.duration = seconds;
    p.sound = QStringLiteral("rain");
    return p;
}

} // namespace

TEST(IconBadge, DrawsItsSymbolAtFourTenthsOfItsSize)
{
    EXPECT_DOUBLE_EQ(IconBadge(QStringLiteral("leaf"), 46).symbolPointSize(), 18.4);
    EXPECT_DOUBLE_EQ(IconBadge(QStringLiteral("leaf")).symbolPointSize(), 19.2);
    WidgetModel model;
    EXPECT_DOUBLE_EQ(
        RoundIcon(model.theme(), QStringLiteral("play"), QStringLiteral("Resume"), 44).symbolPointSize(),
        17.6);
    EXPECT_DOUBLE_EQ(
        RoundIcon(model.theme(), QStringLiteral("play"), QStringLiteral("Resume")).symbolPointSize(), 15.2);

    // The plus drawing spans 16 of its 24 units (stroke included): at 18.4 that is about 12.3 pixels,
    // centred in the badge.
    for (double size : {46.0, 100.0}) {
        SCOPED_TRACE(size);
        const QRect box = brightBox(badgeImage(size));
        const double expected = size * 0.4 * 16 / 24;
        EXPECT_NEAR(box.width(), expected, 1.5);
        EXPECT_NEAR(box.height(), expected, 1.5);
        EXPECT_NEAR(box.center().x() + 0.5, size / 2, 1.0);
    }
}

TEST(Icons, EveryLookNameAndEveryWeatherSymbolHasADrawingAndUnknownNamesDrawLeaf)
{
    for (const QString& key : Look::iconNames()) {
        EXPECT_TRUE(Icons::has(Look::symbol(key))) << key.toStdString();
    }
    for (const auto& row : Visuals::weatherRows()) {
        EXPECT_TRUE(Icons::has(row.symbol)) << row.symbol.toStdString();
    }
    EXPECT_EQ(Icons::resolve(QStringLiteral("no.such.symbol")), QStringLiteral("leaf"));
    EXPECT_EQ(Icons::resourcePath(QStringLiteral("no.such.symbol")),
              Icons::resourcePath(QStringLiteral("leaf")));
    EXPECT_TRUE(Icons::iconLicence().contains(QStringLiteral("ISC License")));
    EXPECT_TRUE(Icons::hasPicture(QStringLiteral("BrandMark")));
    EXPECT_TRUE(Icons::hasPicture(QStringLiteral("ocean")));
}

// The screens name system symbols directly in their sources ("eye.slash" beside "Don't show again");
// each must have a drawing of its own, or the screen silently draws the leaf.
TEST(Icons, EverySymbolTheScreensNameDirectlyHasADrawing)
{
    const QRegularExpression call(QStringLiteral(R"(Icons::(?:icon|draw)\()"));
    // A sheet's cancellation item: its first field is the symbol (the other two are texts).
    const QRegularExpression cancelSymbol(QStringLiteral(R"re(CancelItem\{QStringLiteral\("([^"]+)"\))re"));
    const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("([^"]+)"\))re"));
    QStringList missing;
    int named = 0;
    const auto check = [&](const QString& name) {
        ++named;
        if (!Icons::has(name) && !missing.contains(name)) {
            missing << name;
        }
    };
    for (const char* folder : {"design", "shell", "player", "records", "settings"}) {
        QDirIterator files(sourceDir() + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString source = QString::fromUtf8(file.readAll());
            for (auto symbols = cancelSymbol.globalMatch(source); symbols.hasNext();) {
                check(symbols.next().captured(1));
            }
            for (auto calls = call.globalMatch(source); calls.hasNext();) {
                const auto at = calls.next();
                // The arguments of this call only: up to the end of its statement.
                const qsizetype end = source.indexOf(QLatin1Char(';'), at.capturedEnd());
                const QString arguments = source.mid(at.capturedEnd(), end - at.capturedEnd());
                for (auto names = literal.globalMatch(arguments); names.hasNext();) {
                    check(names.next().captured(1));
                }
            }
        }
    }
    EXPECT_GT(named, 20);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(IconTile, AnOutsizedLabelAsksForBoundedRoomAndIsDescribedWhole)
{
    WidgetModel model;
    const QString longName(100000, QLatin1Char('W'));
    IconTile tile(model.theme(), QStringLiteral("tone"), longName);
    EXPECT_LE(tile.sizeHint().width(), IconTile::widestHint);
    render(tile, QSize(160, tile.sizeHint().height()));
    EXPECT_EQ(tile.accessibleName(), longName);
    EXPECT_EQ(tile.accessibleDescription(), longName);
    IconTile shortTile(model.theme(), QStringLiteral("tone"), QStringLiteral("Rain"));
    render(shortTile, shortTile.sizeHint());
    EXPECT_EQ(shortTile.accessibleDescription(), QString());
}

TEST(IconChip, NameMissingFromTheVocabularyDrawsTheLeaf)
{
    const QColor tint(200, 180, 120);
    IconChip unknown(QStringLiteral("sparkles"), QStringLiteral("x"), tint);
    IconChip leaf(QStringLiteral("leaf"), QStringLiteral("x"), tint);
    IconChip heart(QStringLiteral("heart"), QStringLiteral("x"), tint);
    const QSize size = leaf.sizeHint();
    EXPECT_EQ(unknown.symbol(), QStringLiteral("leaf"));
    EXPECT_EQ(render(unknown, size), render(leaf, size));
    EXPECT_NE(render(heart, size), render(leaf, size));
}

TEST(MetaChips, ShowMethodDurationAndMediaInOrder)
{
    struct Case {
        qint64 seconds;
        QString minutes;
    };
    const Case cases[] = {{0, QStringLiteral("1 min")},
                          {59, QStringLiteral("1 min")},
                          {60, QStringLiteral("1 min")},
                          {119, QStringLiteral("1 min")},
                          {120, QStringLiteral("2 min")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        MetaChips chips(practiceOf(c.seconds));
        render(chips, chips.sizeHint());
        const auto& row = chips.chips();
        EXPECT_EQ(row[0]->label(), QStringLiteral("Breath"));
        EXPECT_EQ(row[0]->symbol(), QStringLiteral("wind"));
        EXPECT_EQ(row[1]->label(), c.minutes);
        EXPECT_EQ(row[1]->symbol(), QStringLiteral("clock"));
        EXPECT_EQ(row[2]->label(), QStringLiteral("Rain"));
        EXPECT_EQ(row[2]->symbol(), QStringLiteral("cloud.rain"));
        EXPECT_LT(row[0]->x(), row[1]->x());
        EXPECT_EQ(row[1]->x() - (row[0]->x() + row[0]->width()), 6);
        EXPECT_LT(row[1]->x(), row[2]->x());
        EXPECT_EQ(chips.accessibleName(), QStringLiteral("Breath, ") + c.minutes + QStringLiteral(", Rain"));
    }
}

TEST(ChipToggle, SwitchedOnIsFilledWithTheAccentAndAnnouncedAsSelected)
{
    WidgetModel model(QStringLiteral("Dusk"));
    const Palette p = Palette::forTheme(QStringLiteral("Dusk"));
    ChipToggle chip(model.theme(), QStringLiteral("leaf"), QStringLiteral("All"), true);
    QImage image = render(chip, chip.sizeHint());
    EXPECT_TRUE(chip.isChecked());
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("All"));
    EXPECT_TRUE(sameColour(pixel(image, 6, image.height() / 2), p.accentColor));

    chip.setOn(false);
    image = chip.grab().toImage();
    EXPECT_FALSE(chip.isChecked());
    EXPECT_TRUE(sameColour(pixel(image, 6, image.height() / 2), p.surfaceColor));

    // A click runs the action; only the owner changes the state.
    QSignalSpy clicks(&chip, &QAbstractButton::clicked);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(chip.isChecked());
}

TEST(IconTile, IsAKeyboardButtonNamedByItsLabel)
{
    WidgetModel model;
    IconTile tile(model.theme(), QStringLiteral("moon"), QStringLiteral("Sleep"), true);
    render(tile, QSize(160, tile.sizeHint().height()));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Sleep"));
    // An action until its owner makes it a choice; a choice is checked while on.
    EXPECT_FALSE(tile.isCheckable());
    tile.setChoice(true);
    EXPECT_TRUE(tile.isChecked());
    EXPECT_EQ(tile.focusPolicy(), Qt::StrongFocus);
    QSignalSpy clicks(&tile, &QAbstractButton::clicked);
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Return);
    QTest::keyClick(&tile, Qt::Key_Space);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(4, 4)); // the empty corner counts too
    EXPECT_EQ(clicks.count(), 3);
}

TEST(TileFace, ExtraLineAddsAClockChipOnlyWhenPresent)
{
    WidgetModel model;
    auto plain = std::unique_ptr<TileFace>(
        TileFace::iconLabel(model.theme(), QStringLiteral("library"), QStringLiteral("Learn")));
    TileFace none(model.theme(), QStringLiteral("library"), QStringLiteral("Learn"), false, std::nullopt);
    TileFace extra(model.theme(), QStringLiteral("library"), QStringLiteral("Learn"), false,
                   QStringLiteral("3 saved"));
    EXPECT_EQ(plain->sizeHint().height(), none.sizeHint().height());
    EXPECT_GT(extra.sizeHint().height(), none.sizeHint().height());
    // 14 + badge 48 + 8 + one subheadline line + 14.
    EXPECT_NEAR(none.sizeHint().height(), 14 + 48 + 8 + 14 + 14, 3);
}

TEST(EmptyState, ShowsItsLineAsPlainTextUnderA68PointBadge)
{
    WidgetModel model;
    EmptyState empty(model.theme(), QStringLiteral("journal"), QStringLiteral("<b>No entries</b>"));
    render(empty, QSize(400, 200));
    EXPECT_EQ(empty.badge()->badgeSize(), 68);
    EXPECT_DOUBLE_EQ(empty.badge()->symbolPointSize(), 27.2);
    EXPECT_EQ(empty.lineLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(empty.lineLabel()->text(), QStringLiteral("<b>No entries</b>"));
    EXPECT_EQ(empty.badge()->mapTo(&empty, QPoint(0, 0)).y(), 28);
}

TEST(ChipStrip, IsAsHighAsItsChipsPlusFourPointsAndWrapsWhatDoesNotFit)
{
    WidgetModel model;
    ChipStrip strip;
    auto* chip = new ChipToggle(model.theme(), QStringLiteral("leaf"), QStringLiteral("All"));
    auto* second = new ChipToggle(model.theme(), QStringLiteral("clock"), QStringLiteral("5 min"));
    strip.addChip(chip);
    strip.addChip(second);
    const int oneLine = chip->sizeHint().height() + 4;
    const int wide = chip->sizeHint().width() + 8 + second->sizeHint().width();
    EXPECT_EQ(strip.heightForWidth(wide), oneLine);
    EXPECT_EQ(strip.sizeHint().height(), oneLine);
    // Too narrow for both: the second chip goes whole onto a line of its own, never cut or hidden.
    EXPECT_GT(strip.heightForWidth(wide - 10), oneLine);
    render(strip, QSize(wide - 10, strip.heightForWidth(wide - 10)));
    EXPECT_EQ(second->width(), second->sizeHint().width());
    EXPECT_GE(second->y(), chip->height());
    EXPECT_LE(second->geometry().bottom(), strip.height());
}
