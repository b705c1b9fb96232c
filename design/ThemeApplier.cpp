#include "design/ThemeApplier.h"

#include "design/AppStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace veska {

namespace LabelColors {

QColor primary(bool light)
{
    QColor c = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
    c.setAlphaF(0.85f);
    return c;
}

QColor secondary(bool light)
{
    QColor c = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
    c.setAlphaF(light ? 0.50f : 0.55f);
    return c;
}

} // namespace LabelColors

ThemeApplier::ThemeApplier(QWidget* window) : QObject(window), m_window(window) {}

void ThemeApplier::apply(const ThemeColors& colors)
{
    m_colors = colors;
    if (!m_window) {
        return;
    }
    // With a stylesheet in force, Qt resolves the children's palettes from the application's palette,
    // not the window's, so the palette goes to both. The stylesheet is removed first: removing it puts
    // back the palettes Qt saved when it was set, which would undo a palette set while it was in force.
    // Setting it again re-polishes the live widgets with the new palette.
    const QPalette palette = paletteFor(colors);
    m_window->setStyleSheet(QString());
    QApplication::setPalette(palette);
    m_window->setPalette(palette);
    m_window->setStyleSheet(styleSheetFor(colors));
}

void ThemeApplier::useFusionStyle()
{
    QApplication::setStyle(new AppStyle);
}

QPalette ThemeApplier::paletteFor(const ThemeColors& c)
{
    const QColor primary = LabelColors::primary(c.light);
    const QColor secondary = LabelColors::secondary(c.light);
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, c.background);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.raised);
        p.setColor(group, QPalette::Button, c.raised);
        p.setColor(group, QPalette::Highlight, c.accent);
        p.setColor(group, QPalette::HighlightedText, c.onAccent);
        p.setColor(group, QPalette::Link, c.accent);
        p.setColor(group, QPalette::LinkVisited, c.accent);
        p.setColor(group, QPalette::WindowText, group == QPalette::Disabled ? secondary : primary);
        p.setColor(group, QPalette::Text, group == QPalette::Disabled ? secondary : primary);
        p.setColor(group, QPalette::ButtonText, group == QPalette::Disabled ? secondary : primary);
        p.setColor(group, QPalette::PlaceholderText, secondary);
        p.setColor(group, QPalette::ToolTipBase, c.raised);
        p.setColor(group, QPalette::ToolTipText, primary);
        p.setColor(group, QPalette::Mid, c.line);
        p.setColor(group, QPalette::Midlight, c.line);
        p.setColor(group, QPalette::Dark, c.line);
        p.setColor(group, QPalette::Light, c.raised);
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 90));
        p.setColor(group, QPalette::BrightText, c.onAccent);
    }
    return p;
}

QString ThemeApplier::styleSheetFor(const ThemeColors& c)
{
    auto rgba = [](const QColor& color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(QString::number(color.alphaF(), 'f', 3));
    };
    const QString primary = rgba(LabelColors::primary(c.light));
    const QString secondary = rgba(LabelColors::secondary(c.light));
    // Only standard controls are styled here: the painted views read the palette and the theme
    // themselves, and a rule matching them would override their own colours.
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
               " padding: 4px 10px; }"
               "QPushButton:hover { border-color: %4; }"
               "QPushButton:disabled { color: %5; }"
               "QPushButton[prominent=\"true\"] { background: %4; color: %6; border-color: %4; }"
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QComboBox { background: %7; color: %2;"
               " border: 1px solid %3; border-radius: 6px; padding: 3px 6px;"
               " selection-background-color: %4; selection-color: %6; }"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: %4; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
               "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
               "QScrollBar::handle:horizontal { background: %3; border-radius: 4px; min-width: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QToolTip { background: %1; color: %2; border: 1px solid %3; }")
        .arg(rgba(c.raised), primary, rgba(c.line), rgba(c.accent), secondary, rgba(c.onAccent),
             rgba(c.surface));
}

} // namespace veska
