/*
 * Checks strict reading of whole numbers, and measuring text by grapheme, the unit a person sees
 * as one character. The number cases run through one table, while the grapheme cases first count
 * clusters and then cut text at the same borders.
 */
#include "core/TextRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veska;

TEST(TextRules, WholeNumberReadsOnlyASignAndDigits)
{
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> expected;
    };
    // The outermost values of a signed 64-bit integer are read, and one step further either way
    // gives nullopt instead of wrapping round. A stray space, newline or second sign refuses the
    // whole text.
    const Case cases[] = {
        {u"0", 0},
        {u"10", 10},
        {u"+7", 7},
        {u"-0", 0},
        {u"007", 7},
        {u"-42", -42},
        {u"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {u"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {u"9223372036854775808", std::nullopt},
        {u"-9223372036854775809", std::nullopt},
        {u"", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u" 7", std::nullopt},
        {u"7 ", std::nullopt},
        {u"7\n", std::nullopt},
        {u"5.5", std::nullopt},
        {u"1e3", std::nullopt},
        {u"five", std::nullopt},
        {u"+-1", std::nullopt},
        {u"\u0663", std::nullopt}, // Arabic-Indic three: digits are ASCII only
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextRules::wholeNumber(text), c.expected);
    }
}

TEST(TextRules, GraphemeCountCountsWhatAPersonSees)
{
    EXPECT_EQ(TextRules::graphemeCount(QString()), 0);
    EXPECT_EQ(TextRules::graphemeCount(QStringLiteral("Calm")), 4);
    EXPECT_EQ(TextRules::graphemeCount(QString::fromUtf8("e\u0301")), 1);
    EXPECT_EQ(TextRules::graphemeCount(QString::fromUtf8("\U0001F1E9\U0001F1EA")), 1); // a flag
    // Woman, zero-width joiner and laptop form one grapheme, so with the exclamation mark the
    // count is 2, though the text holds six UTF-16 units.
    EXPECT_EQ(TextRules::graphemeCount(QString::fromUtf8("\U0001F469\u200D\U0001F4BB!")), 2);
}

TEST(TextRules, FirstGraphemesCutsBetweenWhatAPersonSees)
{
    const QString accented = QString::fromUtf8("e\u0301");
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    EXPECT_EQ(TextRules::firstGraphemes(QStringLiteral("Calm"), 2), QStringLiteral("Ca"));
    EXPECT_EQ(TextRules::firstGraphemes(QStringLiteral("Calm"), 10), QStringLiteral("Calm"));
    EXPECT_EQ(TextRules::firstGraphemes(QStringLiteral("Calm"), 0), QString());
    EXPECT_EQ(TextRules::firstGraphemes(accented + accented + QStringLiteral("x"), 2), accented + accented);
    // Two flags are four regional indicators in a row, so the cut has to fall after the second
    // one, not inside a pair.
    EXPECT_EQ(TextRules::firstGraphemes(flag + flag, 1), flag);
}
