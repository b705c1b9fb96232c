#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace veska {

/// Small text rules shared by every form: counting what a person sees as characters, and reading a
/// typed whole number without the leniency of QString::toLongLong (which accepts surrounding spaces).
namespace TextRules {

/// The number of user-perceived characters (extended grapheme clusters): "é" typed as e + U+0301 is one,
/// a flag emoji is one.
int graphemeCount(const QString& text);

/// The first `count` user-perceived characters of `text` (all of it when it has no more): a cut never
/// splits an accent from its letter or a surrogate pair.
QString firstGraphemes(const QString& text, int count);

/// The whole text as an optional sign followed by ASCII digits only, within 64 bits; nothing otherwise
/// ("", "+", " 7", "7 ", "5.5", "1e3" and 9223372036854775808 are all refused; "007" is 7, "-0" is 0).
std::optional<std::int64_t> wholeNumber(const QString& text);

} // namespace TextRules

} // namespace veska
