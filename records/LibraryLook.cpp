/*
 * Makes labels and buttons that carry their intended look as a dynamic property, and colours them
 * later in one pass. The factory functions set no colour themselves, so a widget keeps its default
 * look until `restyle` runs over one of its ancestors. That pass has to run again for widgets
 * added later and after a change of theme.
 */
#include "records/LibraryLook.h"

#include "design/ClampedLabel.h"
#include "design/Theme.h"
#include "records/RecordsLook.h"

#include <QLabel>
#include <QPushButton>

namespace veska::LibraryLook {

namespace {
const char* toneKey = "libraryTone";
const char* buttonKey = "libraryButton";
} // namespace

QLabel* label(const QString& text, QWidget* parent, Tone tone)
{
    auto* l = new QLabel(text, parent);
    // What a page shows comes from the catalog, a record or the server: never rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setProperty(toneKey, int(tone));
    return l;
}

ClampedLabel* clampedLabel(const QString& text, int lines, QWidget* parent, Tone tone)
{
    auto* l = new ClampedLabel(text, lines, parent);
    l->setProperty(toneKey, int(tone));
    return l;
}

QPushButton* button(const QString& text, QWidget* parent, Button kind)
{
    // Only the visible text has its "&" doubled: "Rest & sleep" is set as "Rest && sleep", while
    // the accessible name keeps the single "&".
    auto* b = new QPushButton(RecordsLook::buttonText(text), parent);
    b->setAccessibleName(text);
    b->setProperty(buttonKey, int(kind));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void restyle(Theme& theme, QWidget* root)
{
    const Palette p = theme.palette();
    const QColor primary = Theme::primary(p);
    const QColor secondary = Theme::secondary(p);
    // The search covers all descendants but not `root` itself.
    for (QLabel* l : root->findChildren<QLabel*>()) {
        const QVariant tone = l->property(toneKey);
        // A label made elsewhere has no tone. Its invalid variant would convert to 0, which is
        // `Primary`, so without this check it would lose its own colour.
        if (!tone.isValid()) {
            continue;
        }
        QPalette colours = l->palette();
        colours.setColor(QPalette::WindowText, Tone(tone.toInt()) == Tone::Secondary ? secondary : primary);
        l->setPalette(colours);
    }
    const QString prominent = RecordsLook::prominentStyle(p);
    const QString link = RecordsLook::linkStyle(p);
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        const QVariant kind = b->property(buttonKey);
        if (kind.isValid()) {
            b->setStyleSheet(Button(kind.toInt()) == Button::Prominent ? prominent : link);
        }
    }
}

} // namespace veska::LibraryLook
