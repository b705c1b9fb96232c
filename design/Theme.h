#pragma once

#include "design/ThemeApplier.h"
#include "design/logic/Palette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

namespace veska {

/// What the shared widgets draw with: the theme's palette (from its name), the text scale and the
/// language the page chrome is shown in. Widgets read it at paint time and follow its signals; they
/// never see the application's model. The views layer keeps it in step with the preferences; a test
/// makes one on its own and sets what it needs.
///
/// `changed` follows every change; the narrower signals say which part changed, so a widget that only
/// paints colours need not re-lay-out on a language change.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY paletteChanged)
    Q_PROPERTY(bool largeText READ largeText WRITE setLargeText NOTIFY textScaleChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)

public:
    /// "Evergreen", regular text, English.
    explicit Theme(QObject* parent = nullptr);
    explicit Theme(const QString& name, QObject* parent = nullptr);

    /// The theme's name as the preferences hold it ("Evergreen", "Ivory", "Dusk", "Extra dark", or any
    /// other text, which gets the fallback palette).
    QString name() const { return m_name; }
    void setName(const QString& name);
    const Palette& palette() const { return m_palette; }

    bool largeText() const { return m_largeText; }
    void setLargeText(bool on);
    /// 1, or `Typography::largeTextScale` while large text is on.
    double textScale() const;

    QString language() const { return m_language; }
    void setLanguage(const QString& language);

    /// The light colour scheme belongs to "Ivory" alone.
    bool isLight() const { return m_palette.isIvoryTheme; }
    /// The label colours of the current scheme.
    QColor primary() const;
    QColor secondary() const;
    /// The window colours of the current palette.
    ThemeColors colors() const;
    /// The display font of the current palette at `size` logical pixels.
    QFont displayFont(double size) const;

    /// The concrete font of a font choice: Quicksand Bold for the rounded design, Noto Serif for the
    /// serif.
    static QFont font(const FontChoice& choice);
    static bool isLight(const Palette& palette) { return palette.isIvoryTheme; }
    static QColor primary(const Palette& palette);
    static QColor secondary(const Palette& palette);
    static ThemeColors colors(const Palette& palette);

    /// Styles `window` with this theme now and again whenever the palette changes (only then: a new
    /// stylesheet restyles every child), and gives it its keyboard focus ring (`FocusRing`).
    ThemeApplier* styleWindow(QWidget* window);
    /// Gives `window` this theme's text scale now and whenever it changes.
    void scaleText(QWidget* window);
    /// Re-lays-out and repaints `widget` on every change of this theme.
    void repaintOnChange(QWidget* widget);

Q_SIGNALS:
    void changed();
    void paletteChanged();
    void textScaleChanged();
    void languageChanged();

private:
    QString m_name;
    Palette m_palette;
    bool m_largeText = false;
    QString m_language = QStringLiteral("en");
};

} // namespace veska
