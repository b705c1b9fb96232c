/*
 * Turns a practice's steps into row data once, in the constructor, and builds one widget per row
 * in the same order. Each row places a disc beside a chip and wrapped text, and paints its own
 * piece of the connecting line. Colours are read from the theme at paint time, except the chip's
 * tint, which is pushed to it on each theme change. The rows keep a reference to the theme, so it
 * must outlive them.
 */
#include "shell/StepTimeline.h"

#include "design/IconChip.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veska {

namespace {

// The connector's coordinates in StepRowWidget::paintEvent are worked out from this size, so
// change them together.
constexpr int discSide = 26;

/// The step's number in an accent disc.
class NumberDisc : public QWidget {
public:
    NumberDisc(Theme& theme, const QString& number, QWidget* parent)
        : QWidget(parent), m_theme(theme), m_number(number)
    {
        setFixedSize(discSide, discSide);
        theme.repaintOnChange(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.accentColor);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(p.onAccentColor);
        painter.setFont(Typography::font(TextStyle::Footnote, this, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    Theme& m_theme;
    QString m_number;
};

/// One step: the disc, then the clock chip over the text; the line down to the next disc.
class StepRowWidget : public QWidget {
public:
    StepRowWidget(Theme& theme, const DetailLogic::StepRow& row, QWidget* parent)
        : QWidget(parent), m_theme(theme), m_connector(row.connector)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new NumberDisc(theme, row.number, this), 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        // The gap below a step lies inside its row, not between rows, so that the row can paint
        // its line through it.
        column->setContentsMargins(0, 0, 0, row.bottomPadding);
        column->setSpacing(6);
        m_clock = new IconChip(QStringLiteral("clock"), row.clock, theme.palette().accentColor, this);
        column->addWidget(m_clock, 0, Qt::AlignLeft);
        auto* text = new QLabel(this);
        // Without this the label would guess the format, and a step that looks like markup would
        // lose characters.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setText(row.text);
        text->setFont(Typography::font(TextStyle::Body, this));
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        column->addWidget(text);
        line->addLayout(column, 1);
        setAccessibleName(row.number + QStringLiteral(", ") + row.clock + QStringLiteral(", ") + row.text);
        connect(&theme, &Theme::changed, this, [this] {
            // The chip was handed a colour, not the theme, so it needs the new one; update() then
            // repaints the connector.
            m_clock->setTint(m_theme.palette().accentColor);
            update();
        });
    }

    IconChip* clock() const { return m_clock; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_connector) {
            return;
        }
        QPainter painter(this);
        const Palette p = m_theme.palette();
        // The line spans x 12 to 14, centred under the 26-wide disc, and starts 4 below it. In a
        // row 90 high it runs from y 30 to 90, where the next row's disc begins.
        painter.fillRect(QRectF(12, 30, 2, height() - 30), Shapes::withOpacity(p.accentColor, 0.4));
    }

private:
    Theme& m_theme;
    bool m_connector;
    IconChip* m_clock = nullptr;
};

} // namespace

StepTimeline::StepTimeline(Theme& theme, const std::vector<Step>& steps, QWidget* parent)
    : QWidget(parent), m_rows(DetailLogic::stepRows(steps))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Any spacing here would break the connector between rows.
    column->setSpacing(0);
    for (const DetailLogic::StepRow& row : m_rows) {
        auto* widget = new StepRowWidget(theme, row, this);
        column->addWidget(widget);
        m_rowWidgets.push_back(widget);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QStringList StepTimeline::clockTexts() const
{
    QStringList texts;
    for (QWidget* row : m_rowWidgets) {
        // The cast holds because the constructor puts nothing but StepRowWidget objects into
        // m_rowWidgets.
        texts << static_cast<StepRowWidget*>(row)->clock()->label();
    }
    return texts;
}

} // namespace veska
