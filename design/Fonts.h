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
/// The rounded design; only its bold face is used.
QFont roundedFont(double pixelSize);
/// The serif design.
QFont serifFont(double pixelSize, bool bold = false, bool italic = false);

} // namespace Fonts

} // namespace veska
