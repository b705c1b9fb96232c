#pragma once

#include <QString>
#include <QWidget>

namespace veska {

class Theme;

/// A caption heading: the text upper-cased, caption font, semibold, letter spacing 1.6, in the accent
/// colour, on one line. Plain text only. Accessible name: the text as given.
class Eyebrow : public QWidget {
    Q_OBJECT

public:
    Eyebrow(Theme& theme, const QString& text, QWidget* parent = nullptr);

    void setEyebrowText(const QString& text);
    /// The text as given.
    QString eyebrowText() const { return m_text; }
    /// The text as shown (upper-cased).
    QString text() const;
    /// The font it is drawn in (at the window's text scale).
    QFont eyebrowFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Theme& m_theme;
    QString m_text;
};

} // namespace veska
