#include "design/Fonts.h"

#include <QFile>
#include <QFontDatabase>

#include <cmath>

namespace veska::Fonts {

namespace {

// Only the faces the screens draw with: Inter's weights for the text styles, Quicksand Bold for the
// rounded headings, Noto Serif for the serif headings and the brand title's italic.
const char* const fontFiles[] = {
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "/usr/share/fonts/opentype/inter/Inter-Italic.otf",
    "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
    "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
    "/usr/share/fonts/opentype/inter/Inter-Bold.otf",
    "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Italic.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansGujarati-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansGujarati-Bold.ttf",
};

QFont sized(QFont font, double pixelSize)
{
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    // Hinting would move glyphs by whole pixels and make renders differ between machines.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

int registerApplicationFonts()
{
    static const int registered = [] {
        int count = 0;
        for (const char* path : fontFiles) {
            const QString file = QString::fromUtf8(path);
            if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0) {
                ++count;
            }
        }
        return count;
    }();
    return registered;
}

QStringList systemFamilies()
{
    return {systemFamily, QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Gujarati")};
}

QFont systemFont(double pixelSize, QFont::Weight weight, bool italic)
{
    QFont font;
    font.setFamilies(systemFamilies());
    font.setWeight(weight);
    font.setItalic(italic);
    return sized(font, pixelSize);
}

QFont fontForText(const QFont& latin, const QString& text)
{
    QString family;
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Devanagari) {
            family = QStringLiteral("Noto Sans Devanagari");
            break;
        }
        if (c.script() == QChar::Script_Gujarati) {
            family = QStringLiteral("Noto Sans Gujarati");
            break;
        }
    }
    if (family.isEmpty()) {
        return latin;
    }
    QFont font = latin;
    font.setFamilies({family, systemFamily});
    // Only regular and bold exist: Inter's semibold and heavier look as heavy as the bold face.
    font.setWeight(latin.weight() >= QFont::DemiBold ? QFont::Bold : QFont::Normal);
    if (latin.pixelSize() > 0) {
        font.setPixelSize(std::max(1, int(std::lround(latin.pixelSize() * indicScale))));
    } else {
        font.setPointSizeF(latin.pointSizeF() * indicScale);
    }
    return font;
}

QFont roundedFont(double pixelSize)
{
    QFont font;
    font.setFamilies({roundedFamily, systemFamily});
    font.setWeight(QFont::Bold);
    return sized(font, pixelSize);
}

QFont serifFont(double pixelSize, bool bold, bool italic)
{
    QFont font;
    font.setFamilies({serifFamily});
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return sized(font, pixelSize);
}

} // namespace veska::Fonts
