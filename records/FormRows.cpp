/*
 * Builds the widgets the record forms share: a captioned field, a label for stored text and the
 * accent-filled main button. Captions and labels are set to plain text, so markup inside a record
 * shows as typed.
 */
#include "records/FormRows.h"

#include "core/AppModel.h"
#include "design/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska::FormRows {

QWidget* labelled(const QString& label, QWidget* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label, row);
    caption->setTextFormat(Qt::PlainText);
    caption->setBuddy(field);
    column->addWidget(caption);
    field->setParent(row);
    column->addWidget(field);
    // A name the caller gave the field beforehand is kept; otherwise the caption doubles as it.
    if (field->accessibleName().isEmpty()) {
        field->setAccessibleName(label);
    }
    return row;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void stylePrimary(Theme& theme, QPushButton* button)
{
    button->setCursor(Qt::PointingHandCursor);
    auto restyle = [&theme, button] {
        const Palette p = theme.palette();
        // The focus border takes its 2px out of the padding, 7 to 5 and 16 to 14, so the button
        // keeps its size.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                           " padding: 7px 16px; font-weight: 600; }"
                           "QPushButton:focus { border: 2px solid %3; padding: 5px 14px; }")
                .arg(p.accentColor.name(), p.onAccentColor.name(), Theme::primary(p).name()));
    };
    restyle();
    // The button is the context object, so the connection ends with it.
    QObject::connect(&theme, &Theme::paletteChanged, button, restyle);
}

} // namespace veska::FormRows
