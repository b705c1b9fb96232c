/*
 * Gives the player's widgets a shared look: a label that never interprets markup, a text colour
 * set through the palette, and a style sheet for outlined buttons.
 */
#include "player/PlayerWidgets.h"

#include "design/RoundedShapes.h"
#include "design/logic/Palette.h"

#include <QLabel>
#include <QPalette>

namespace veska::PlayerWidgets {

QLabel* plainLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Titles and step texts come from the catalog, which a server may supply: never rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Edits a copy of the widget's palette, so the other roles keep their values; WindowText is
    // the role a QLabel draws its text with.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

QString borderedStyle(const Palette& p, const QColor& text)
{
    // HexArgb keeps the alpha of the pressed fill; plain name() would drop it and make the fill
    // opaque.
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                          " border-radius: 8px; padding: 8px 14px; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:focus { border: 2px solid %4; }")
        .arg(text.name(), p.lineColor.name(), Shapes::withOpacity(p.raisedColor, 0.6).name(QColor::HexArgb),
             p.accentColor.name());
}

} // namespace veska::PlayerWidgets
