#include "shell/StepTimeline.h"

#include "core/AppModel.h"
#include "design/DesignTheme.h"
#include "design/IconChip.h"
#include "design/RoundedShapes.h"
#include "design/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veska {

namespace {

constexpr int discSide = 26;

/// The step's number in an accent disc.
class NumberDisc : public QWidget {
public:
    NumberDisc(AppModel& model, const QString& number, QWidget* parent)
        : QWidget(parent), m_model(model), m_number(number)
    {
        setFixedSize(discSide, discSide);
        DesignTheme::repaintOnChange(model, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = DesignTheme::palette(m_model);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.accentColor);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(p.onAccentColor);
        painter.setFont(Typography::font(TextStyle::Footnote, this, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    AppModel& m_model;
    QString m_number;
};

/// One step: the disc, then the clock chip over the text; the line down to the next disc.
class StepRowWidget : public QWidget {
public:
    StepRowWidget(AppModel& model, const DetailLogic::StepRow& row, QWidget* parent)
        : QWidget(parent), m_model(model), m_connector(row.connector)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new NumberDisc(model, row.number, this), 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, row.bottomPadding);
        column->setSpacing(6);
        m_clock =
            new IconChip(QStringLiteral("clock"), row.clock, DesignTheme::palette(model).accentColor, this);
        column->addWidget(m_clock, 0, Qt::AlignLeft);
        auto* text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setText(row.text);
        text->setFont(Typography::font(TextStyle::Body, this));
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        column->addWidget(text);
        line->addLayout(column, 1);
        setAccessibleName(row.number + QStringLiteral(", ") + row.clock + QStringLiteral(", ") + row.text);
        connect(&model, &AppModel::preferencesChanged, this, [this] {
            m_clock->setTint(DesignTheme::palette(m_model).accentColor);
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
        const Palette p = DesignTheme::palette(m_model);
        painter.fillRect(QRectF(12, 30, 2, height() - 30), Shapes::withOpacity(p.accentColor, 0.4));
    }

private:
    AppModel& m_model;
    bool m_connector;
    IconChip* m_clock = nullptr;
};

} // namespace

StepTimeline::StepTimeline(AppModel& model, const std::vector<Step>& steps, QWidget* parent)
    : QWidget(parent), m_rows(DetailLogic::stepRows(steps))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const DetailLogic::StepRow& row : m_rows) {
        auto* widget = new StepRowWidget(model, row, this);
        column->addWidget(widget);
        m_rowWidgets.push_back(widget);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QStringList StepTimeline::clockTexts() const
{
    QStringList texts;
    for (QWidget* row : m_rowWidgets) {
        texts << static_cast<StepRowWidget*>(row)->clock()->label();
    }
    return texts;
}

} // namespace veska
