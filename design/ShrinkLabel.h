#pragma once

#include "design/Typography.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace veska {

/// One line of plain text that first shrinks its font, down to `minimumScale` of its size, and only
/// then cuts the text with an ellipsis. The text is never read as rich text.
class ShrinkLabel : public QWidget {
    Q_OBJECT

public:
    /// A font and text that fit `width`: the font shrunk in steps of half a pixel, then the text elided.
    struct Fit {
        QFont font;
        QString text;
    };
    static Fit fit(const QString& text, const QFont& font, double width, double minimumScale);

    ShrinkLabel(const QString& text, TextStyle style, double minimumScale, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    /// The colour of the text; an invalid colour uses the palette's window text.
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    void setWeight(QFont::Weight weight);

    /// What is drawn at the current width.
    Fit currentFit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont baseFont() const;

    QString m_text;
    TextStyle m_style;
    double m_minimumScale;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont::Weight m_weight;
};

} // namespace veska
