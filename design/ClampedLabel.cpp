/*
 * Lays out and paints plain text itself, cut to a fixed number of lines. shownLines is the one
 * place where text becomes lines: the height, the painting and the test for cut text go through
 * it, so they agree for the same width and font. A change of text, width or font runs describe
 * again, because each can change what fits.
 */
#include "design/ClampedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

// Enough of the text to fill the lines shown: a very long text is never laid out whole.
QString head(const QString& text, const QFontMetricsF& metrics, int width, int lines)
{
    // Allows twice the characters that one line more than asked would hold at average width, plus
    // 16. For 200 px, an average of 8 and 3 lines that is 25 * 4 * 2 + 16 = 216 characters. The
    // lower bounds of 1 keep the division valid for an empty width or a font without metrics.
    const double average = std::max(1.0, metrics.averageCharWidth());
    const qsizetype room = qsizetype(std::ceil(double(std::max(width, 1)) / average)) * (lines + 1) * 2 + 16;
    return text.size() > room ? text.left(room) : text;
}

} // namespace

ClampedLabel::ClampedLabel(const QString& text, int maximumLines, QWidget* parent)
    : QLabel(parent), m_maximumLines(std::max(1, maximumLines))
{
    // Record texts are data: never rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Runs last because describe, called from setText, already needs the line limit and the text
    // format set above.
    setText(text);
}

// QLabel::setText is not virtual, so a call through a QLabel pointer skips the new geometry and
// description set here.
void ClampedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    updateGeometry();
    describe();
}

QStringList ClampedLabel::shownLines(int width) const
{
    const QFontMetricsF metrics(font());
    const QString shown = head(text(), metrics, width, m_maximumLines);
    QTextLayout layout(shown, font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before textLength() is read: it decides where the line breaks.
        line.setLineWidth(std::max(width, 1));
        // With a limit of 3 this holds once two lines are stored; with a limit of 1 it holds on
        // the first pass.
        if (lines.size() + 1 == m_maximumLines) {
            // The last line shown takes the rest of the text, elided when it goes on.
            const QString rest = shown.mid(line.textStart()).simplified();
            // simplified() has turned line breaks and runs of spaces in the rest into single
            // spaces, so the rest is measured as one line.
            lines << metrics.elidedText(rest, Qt::ElideRight, std::max(width, 1));
            break;
        }
        lines << shown.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Trailing blank lines take no height; an empty text ends up with no lines at all.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool ClampedLabel::isClamped() const
{
    const QStringList lines = shownLines(contentsRect().width());
    return !lines.isEmpty() && lines.last().endsWith(QChar(0x2026)) && !text().endsWith(QChar(0x2026));
}

int ClampedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = std::max<qsizetype>(1, shownLines(width - m.left() - m.right()).size());
    // The list may be empty, yet one line of height is kept so that an empty label does not
    // collapse. Rounding up comes after multiplying: three lines of 18.4 make 55.2, so 56, where
    // rounding each line first would give 57.
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * lines)) + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QFontMetricsF metrics(font());
    // Only a head of the text is measured, enough to tell whether it reaches the widest hint; the
    // width is then capped at 480.
    const QString shown = head(text(), metrics, widestHint, 1);
    const int natural = int(std::ceil(metrics.horizontalAdvance(shown))) + m.left() + m.right();
    const int width = std::min(natural, widestHint);
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // About four average characters, or the whole hint if the text is narrower, so a layout can
    // shrink the label and let it wrap.
    const int width = std::min(sizeHint().width(), int(std::ceil(metrics.averageCharWidth() * 4)));
    return {width, heightForWidth(width)};
}

void ClampedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const double spacing = QFontMetricsF(font()).lineSpacing();
    // Lines start at the top of the contents area and step by the spacing heightForWidth counts
    // with; of the alignment only the horizontal part is used.
    double y = area.top();
    for (const QString& line : shownLines(area.width())) {
        painter.drawText(QRectF(area.left(), y, area.width(), spacing),
                         int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        y += spacing;
    }
}

void ClampedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    describe();
}

void ClampedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        describe();
    }
    QLabel::changeEvent(event);
}

// The description is written only when it differs, so resizing a label that stays cut, or stays
// whole, sets nothing.
void ClampedLabel::describe()
{
    const QString description = isClamped() ? text() : QString();
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

} // namespace veska
