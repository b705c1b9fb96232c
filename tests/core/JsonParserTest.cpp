#include "core/BuiltInResources.h"
#include "core/Codec.h"
#include "core/JsonCoding.h"
#include "core/VeskaError.h"
#include "tests/support/ByteMutations.h"
#include "tests/support/SimdjsonJsonParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

using namespace veska;

namespace {

struct Outcome {
    std::optional<JSONValue> value;
    QString refusal;
};

template <class Read> Outcome readWith(Read read, const QByteArray& text)
{
    try {
        return {read(text), {}};
    } catch (const DecodeError& e) {
        return {std::nullopt, e.message()};
    }
}

// Both readers refuse the text, or read it to the same document to the last detail.
void expectReadersAgree(const QByteArray& text)
{
    const Outcome read = readWith(parseJson, text);
    const Outcome second = readWith(test::simdjsonParseJson, text);
    ASSERT_EQ(read.value.has_value(), second.value.has_value())
        << text.left(200).toStdString() << "\nrefused: " << read.refusal.toStdString()
        << second.refusal.toStdString();
    if (read.value) {
        EXPECT_TRUE(test::sameDocument(*read.value, *second.value)) << text.left(200).toStdString();
    }
}

} // namespace

// The numbers simdjson on its own reads otherwise: whole numbers beyond 64 bits, "-0", and numbers
// beyond a double, each also where another fault comes first or later. Both readers follow the rules.
TEST(JsonParser, ReadsTheNumbersOfTheReadingRules)
{
    const QString tooLarge = QStringLiteral("The data could not be read: a number is too large.");
    const QString notJson = QStringLiteral("The data could not be read: it is not valid JSON.");
    const QByteArray zeros(400, '0');
    struct Case {
        QByteArray text;
        std::optional<JSONValue> value; // nothing: refused with `refusal`
        QString refusal;
    } cases[] = {
        {"-0", JSONValue(-0.0), {}},
        {R"({"a":[-0,0,-0.0]})",
         JSONValue(JSONObject{{QStringLiteral("a"), JSONValue(JSONArray{-0.0, 0.0, -0.0})}}),
         {}},
        {R"(["x -0", "-0"])", JSONValue(JSONArray{JSONValue("x -0"), JSONValue("-0")}), {}},
        {"18446744073709551615", JSONValue(18446744073709551615.0), {}},
        {"18446744073709551616", JSONValue(18446744073709551616.0), {}},
        {"-9223372036854775809", JSONValue(-9223372036854775809.0), {}},
        {"[123456789012345678901234567890,\"\\\"1\"]",
         JSONValue(JSONArray{JSONValue(1.2345678901234568e29), JSONValue("\"1")}),
         {}},
        {"1" + zeros, std::nullopt, tooLarge},
        {"[18446744073709551616,1e999]", std::nullopt, tooLarge},
        {"[18446744073709551616,tru,1e999]", std::nullopt, notJson},
        {"[1e999,18446744073709551616]", std::nullopt, tooLarge},
        {"[-0,1x]", std::nullopt, notJson},
        {"[1x,1e999]", std::nullopt, notJson},
        {"[-0", std::nullopt, notJson},
        {"-01", std::nullopt, notJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const Outcome read = readWith(parseJson, c.text);
        if (c.value) {
            ASSERT_TRUE(read.value.has_value()) << read.refusal.toStdString();
            EXPECT_TRUE(test::sameDocument(*read.value, *c.value))
                << Codec::encode(*read.value).toStdString();
        } else {
            EXPECT_FALSE(read.value.has_value());
            EXPECT_EQ(read.refusal, c.refusal);
        }
        expectReadersAgree(c.text);
    }
}

TEST(JsonParser, NestingOf256IsReadAndDeeperRefusedWithItsSentence)
{
    for (const auto& [depth, read] : {std::pair{256, true}, std::pair{257, false}}) {
        SCOPED_TRACE(depth);
        const QByteArray arrays = QByteArray(depth, '[') + QByteArray(depth, ']');
        const QByteArray mixed =
            QByteArray("{\"a\":").repeated(depth - 1) + "[]" + QByteArray(depth - 1, '}');
        for (const QByteArray& text : {arrays, mixed}) {
            const Outcome outcome = readWith(parseJson, text);
            EXPECT_EQ(outcome.value.has_value(), read);
            if (!read) {
                EXPECT_EQ(outcome.refusal,
                          QStringLiteral("The data could not be read: it is nested too deeply."));
            }
            expectReadersAgree(text);
        }
    }
}

// The application's reader and simdjson on mutations of the texts the application reads: truncated,
// bytes changed to random or to JSON's own characters, runs removed.
TEST(JsonParser, AgreesWithSimdjsonOnMutatedDocuments)
{
    std::mt19937 rng(20261231);
    const char interesting[] = {'{', '}', '[',  ']', '"', ':', ',', '0', '.',  '-', 'e',
                                'n', 't', '\\', 'u', '9', 'E', '+', '1', '\0', ' ', '\xC3'};
    const QByteArray seeds[] = {
        builtInResource(QStringLiteral("catalog")),
        R"([{"deleted":false,"id":"1","kind":"journal","local_revision":"R","payload":{"rating":-0,)"
        R"("note":"caf\u00e9 \ud83d\ude00 \"x\"","n":18446744073709551616,"t":1e-400},"pending":true,"version":2}])",
        R"({"ok":true,"data":{"accepted":[],"conflicts":[{"id":"x"}]},"error":null})",
        "[0,-0,1e-401,1e308,1.7976931348623157e308,4.9e-324,123456789012345678901234567890,0.1,-2.5E+3]",
    };
    for (const QByteArray& seed : seeds) {
        for (int i = 0; i < 1500; ++i) {
            QByteArray b = seed;
            if (i % 4 == 0) {
                b.truncate(qsizetype(rng() % (seed.size() + 1)));
            } else {
                test::editBytes(b, rng, interesting);
            }
            expectReadersAgree(b);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// A list read element by element gives what reading it whole gives: the same elements, or the same
// refusal; what is not a list is left to the whole reader.
TEST(JsonParser, AListReadByElementsIsTheListReadWhole)
{
    const QByteArray lists[] = {"[]",        "[ ]",   " [1, {\"a\":[2,{}]} ,\"x,]\\\"\"] ",
                                "[[],[[]]]", "[1,]",  "[1 2]",
                                "[",         "[1] x", "[1,\"\\u12\"]",
                                "[,1]",      "{}",    "1",
                                "",          "  "};
    for (const QByteArray& text : lists) {
        SCOPED_TRACE(text.toStdString());
        const Outcome whole = readWith(parseJson, text);
        std::vector<JSONValue> elements;
        std::optional<bool> isList;
        QString refusal;
        try {
            isList = parseJsonElements(text, [&](JsonElement& e) {
                EXPECT_EQ(e.index, long(elements.size()));
                elements.push_back(e.value);
            });
        } catch (const DecodeError& e) {
            refusal = e.message();
        }
        if (!whole.value) {
            // Refused alike, or not taken for a list at all.
            if (isList != std::optional<bool>(false)) {
                EXPECT_EQ(refusal, whole.refusal);
            }
            continue;
        }
        ASSERT_TRUE(isList.has_value()) << refusal.toStdString();
        ASSERT_EQ(*isList, whole.value->isArray());
        if (!*isList) {
            EXPECT_TRUE(elements.empty());
            continue;
        }
        ASSERT_EQ(elements.size(), whole.value->arrayIf()->size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_TRUE(test::sameDocument(elements[i], (*whole.value->arrayIf())[i]));
        }
    }

    // A run of elements must begin and end on their boundaries.
    const QByteArray list = "[{\"a\":[{\"b\":1},{\"c\":2}]},{\"d\":3}]";
    std::vector<JSONValue> run;
    const auto take = [&](JsonElement& e) { run.push_back(e.value); };
    parseJsonElementRun(list, 1, list.size() - 1, 0, take);
    EXPECT_EQ(run.size(), 2U);
    const qsizetype inner = list.indexOf("{\"c\"");
    EXPECT_THROW(parseJsonElementRun(list, inner, list.size() - 1, 0, take), DecodeError);
    EXPECT_THROW(parseJsonElementRun(list, 1, inner - 1, 0, take), DecodeError);
}

// The texts of a list read by elements share their memory, yet each one behaves as a string of its own:
// changing one, or the last one left, changes nothing else, and each ends where it should.
TEST(JsonParser, TextsOfAListReadByElementsStayApartWhenChanged)
{
    QByteArray list = "[";
    for (int i = 0; i < 300; ++i) {
        list += (i ? "," : "") + QByteArray("{\"id\":\"record-number-") + QByteArray::number(i) +
                "-with-a-long-enough-name\",\"kind\":\"favorite\"}";
    }
    list += "]";
    QStringList ids;
    QStringList kinds;
    ASSERT_TRUE(parseJsonElements(list, [&](JsonElement& e) {
        ids.append(e.value.objectIf()->at(QStringLiteral("id")).text());
        kinds.append(e.value.objectIf()->at(QStringLiteral("kind")).text());
    }));
    ASSERT_EQ(ids.size(), 300);
    const auto expected = [](int i) {
        return QStringLiteral("record-number-%1-with-a-long-enough-name").arg(i);
    };

    ids[0].append(QStringLiteral("-changed"));
    ids[1].prepend(QStringLiteral("changed-"));
    ids[2].truncate(3);
    EXPECT_EQ(ids[0], expected(0) + QStringLiteral("-changed"));
    EXPECT_EQ(ids[1], QStringLiteral("changed-") + expected(1));
    EXPECT_EQ(ids[2], QStringLiteral("rec"));
    for (int i = 3; i < 300; ++i) {
        ASSERT_EQ(ids[i], expected(i));
        ASSERT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(ids[i].utf16())),
                  expected(i)); // ends with its own terminating zero
    }
    EXPECT_EQ(kinds.count(QStringLiteral("favorite")), 300);

    // The last string left of its memory changes in place what no other string uses any more.
    QString last = ids[150];
    ids.clear();
    kinds.clear();
    last.append(QString(5000, QLatin1Char('x')));
    last.prepend(QStringLiteral(">"));
    EXPECT_EQ(last, QStringLiteral(">") + expected(150) + QString(5000, QLatin1Char('x')));
    last.squeeze();
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(last.utf16())).size(), last.size());
}
