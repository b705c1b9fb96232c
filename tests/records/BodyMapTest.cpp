/*
 * Checks the calculations behind the body map without any widget: fitting the 200 by 270 design
 * space into a given size, finding dots, tracing the outline, and turning picks into a journal
 * payload. The geometry comes first, since its scale and offset are what the dot, hit and outline
 * functions take to get from design points to pixels. The payload and note checks need no
 * geometry.
 */
#include "records/logic/BodyMap.h"

#include "core/Ambient.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veska {
namespace {

using test::idSet;

TEST(BodyMap, TheDesignSpaceIsFittedByItsSmallerRatioAndCentredAcross)
{
    // At 400 x 220 the ratios are 400/200 = 2 and 220/270 = 0.815; the smaller one wins. The
    // figure is then about 163 wide, and half of the 237 left over, 118.5, is the offset. At 100 x
    // 220 the width is the tighter side, so it is filled and the offset is 0.
    const struct {
        double w, h;
        double scale, offsetX;
    } cases[] = {
        {400, 220, 220.0 / 270, (400 - 200 * 220.0 / 270) / 2}, {100, 220, 0.5, 0}, {200, 270, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const BodyMap::Geometry g = BodyMap::geometry(c.w, c.h);
        EXPECT_DOUBLE_EQ(g.scale, c.scale);
        EXPECT_DOUBLE_EQ(g.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(g.dotDiameter(), 28 * c.scale);
    }
    const BodyMap::Geometry g = BodyMap::geometry(400, 220);
    const QPointF jaw = *BodyMap::dotCentre(g, QStringLiteral("jaw"));
    EXPECT_DOUBLE_EQ(jaw.x(), g.offsetX + 100 * g.scale);
    EXPECT_DOUBLE_EQ(jaw.y(), 118 * g.scale);
    EXPECT_FALSE(BodyMap::dotCentre(g, QStringLiteral("knee")));
}

TEST(BodyMap, AClickFindsTheDotItLandsOn)
{
    // A dot is 28 design points wide, so its radius is 14. At this size that makes about 11.4
    // pixels.
    const BodyMap::Geometry g = BodyMap::geometry(400, 220);
    for (const Ambient::Area& area : Ambient::areas()) {
        SCOPED_TRACE(area.id.toStdString());
        const QPointF centre = g.map(area.x, area.y);
        EXPECT_EQ(BodyMap::areaAt(g, centre), area.id);
        // Just inside the rim still counts.
        EXPECT_EQ(BodyMap::areaAt(g, centre + QPointF(0, g.dotDiameter() / 2 - 0.5)), area.id);
    }
    // The point is in pixels of the widget, and the figure starts about 118 pixels from the left
    // edge, so this lies well outside it.
    EXPECT_EQ(BodyMap::areaAt(g, QPointF(2, 2)), std::nullopt);
    // Between the forehead (y 52) and the eyes (y 82) a point 15 design points from both is on neither.
    EXPECT_EQ(BodyMap::areaAt(g, g.map(100, 67)), std::nullopt);
}

TEST(BodyMap, TheOutlineIsClosedAndTakesItsControlPointsInOrder)
{
    // At exactly the design size the scale is 1 and the offset 0, so path points can be compared
    // with design coordinates directly.
    const BodyMap::Geometry g = BodyMap::geometry(200, 270);
    const QPainterPath path = BodyMap::outline(g);
    // Element 0 is the starting move. Ending on the same point is what shows the outline to be
    // closed.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(100, 20));
    EXPECT_EQ(path.currentPosition(), QPointF(100, 20));
    // The first curve: controls (70, 20) and (52, 42), then its end (52, 72).
    EXPECT_TRUE(path.elementAt(1).isCurveTo());
    // A cubic curve takes three path elements: both control points, then the end point.
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(70, 20));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(52, 42));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(52, 72));
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 2, 1e-6);
    EXPECT_NEAR(bounds.top(), 20, 1e-6);
    EXPECT_NEAR(bounds.right(), 198, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 270, 1e-6);
    // The first point is the centre of the jaw dot. The second lies within the bounding box but
    // beside the figure, so a plain rectangle would fail here.
    EXPECT_TRUE(path.contains(QPointF(100, 118)));
    EXPECT_FALSE(path.contains(QPointF(20, 100)));
}

TEST(BodyMap, ThePayloadNamesTheTypeRatingAndLocations)
{
    const QString date = QStringLiteral("2025-03-13T15:00:00Z");
    // One area of the headache kind is enough: forehead with stomach gives "headache". Labels come
    // in a fixed order although a QSet has none, an unknown id such as "nowhere" is dropped, and
    // an intensity of 2.5 is rounded up to 3.
    const struct {
        QSet<QString> picked;
        double intensity;
        const char* type;
        double rating;
        const char* location;
    } cases[] = {
        {idSet({"jaw"}), 5, "headache", 5, "Jaw"},
        {idSet({"neck"}), 5, "stress", 5, "Neck"},
        {idSet({"stomach", "forehead"}), 7, "headache", 7, "Forehead, Stomach"},
        {idSet({"chest", "nowhere"}), 2.5, "stress", 3, "Chest / breath"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const Payload p = BodyMap::payload(c.picked, c.intensity, QStringLiteral("  tight  "), date);
        EXPECT_EQ(p.at(PayloadKey::type).text(), QString::fromUtf8(c.type));
        EXPECT_EQ(p.at(PayloadKey::rating).number(), c.rating);
        EXPECT_EQ(p.at(PayloadKey::date).text(), date);
        EXPECT_EQ(p.at(PayloadKey::note).text(), QStringLiteral("  tight  "));
        // The hours are written as an empty string, not left out or null.
        EXPECT_TRUE(p.at(PayloadKey::hours).isString());
        EXPECT_EQ(p.at(PayloadKey::hours).text(), QString());
        const JSONObject context = p.at(PayloadKey::context).objectValue();
        ASSERT_EQ(context.size(), 1u);
        EXPECT_EQ(context.at(PayloadKey::location).text(), QString::fromUtf8(c.location));
        // Type, rating, date, note, hours and context make six, so any further key fails here.
        EXPECT_EQ(p.size(), 6u);
    }
}

TEST(BodyMap, ANoteOverTenThousandUtf8BytesIsRefused)
{
    // The limit counts UTF-8 bytes, not characters, and exactly 10,000 is still accepted, as is no
    // note at all.
    EXPECT_NO_THROW(BodyMap::checkNote(QString(10000, QLatin1Char('a'))));
    EXPECT_NO_THROW(BodyMap::checkNote(QString()));
    // 3,333 three-byte characters and one more byte: 10,000 fits, 10,001 not.
    const QString threeByte(3333, QChar(0x20AC));
    EXPECT_NO_THROW(BodyMap::checkNote(threeByte + QStringLiteral("a")));
    // The second note has just 3,335 characters, yet 3,333 x 3 + 2 = 10,001 bytes, so counting
    // characters would let it through.
    for (const QString& note : {QString(10001, QLatin1Char('a')), threeByte + QStringLiteral("ab")}) {
        try {
            BodyMap::checkNote(note);
            // Reached when nothing was thrown; without it an accepted note would pass unnoticed.
            ADD_FAILURE() << "accepted " << note.size();
        } catch (const VeskaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Keep your note under 10,000 UTF-8 bytes."));
        }
    }
}

} // namespace
} // namespace veska
