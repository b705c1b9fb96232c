#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace veska {

/// The typefaces of the screens. The files come from the desktop's font packages (fonts-inter,
/// fonts-quicksand, fonts-noto-core); a missing file is skipped and Qt's default family stands in.
namespace Fonts {

inline const QString systemFamily = QStringLiteral("Inter");
inline const QString roundedFamily = QStringLiteral("Quicksand");
inline const QString serifFamily = QStringLiteral("Noto Serif");

/// Registers the font files with the application once; later calls do nothing. Returns how many
/// files were registered (0 when no package is installed — not an error).
int registerApplicationFonts();

/// The system font family followed by the families that carry Devanagari and Gujarati.
QStringList systemFamilies();

/// The system font at `pixelSize` logical pixels (rounded to whole pixels).
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);
/// `latin` made for showing `text`: a text in Devanagari or Gujarati gets that script's Noto face
/// first, 15% larger and at the weight that looks as heavy beside Inter (the Indic faces are drawn
/// smaller and lighter at the same size, and come in regular and bold only); any other text keeps the
/// font as it is. Putting the script's own face first also spares Qt from trying faces that cannot
/// shape it (which it reports as missing OpenType support).
QFont fontForText(const QFont& latin, const QString& text);

/// How much larger an Indic face is set than the Latin text beside it.
inline constexpr double indicScale = 1.15;

/// The rounded design; only its bold face is used.
QFont roundedFont(double pixelSize);
/// The serif design.
QFont serifFont(double pixelSize, bool bold = false, bool italic = false);

} // namespace Fonts

} // namespace veska
