/*
 * Draws one named level with its mute button and turns input on it into callbacks. Data runs two
 * ways: show writes a level and muted state into the widgets with the slider's signals held back,
 * while a slider move or button press goes out through moved and pressed. The caller answers by
 * calling show again, as a press alone changes nothing here.
 */
#include "player/LevelRow.h"

#include "design/RoundIcon.h"
#include "design/Slider.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/BubbleLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace veska {

LevelRow::LevelRow(Theme& theme, const QString& name, const QString& icon, std::function<void(double)> moved,
                   std::function<void()> pressed, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_nameText(name), m_icon(icon)
{
    setObjectName(QStringLiteral("levelRow ") + name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_button = new RoundIcon(theme, icon, QStringLiteral("Mute ") + name, 40, false, this);
    row->addWidget(m_button);
    connect(m_button, &RoundIcon::clicked, this, [pressed] { pressed(); });

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_name = new QLabel(name, this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Typography::font(TextStyle::Caption, this));
    column->addWidget(m_name);
    m_slider = new Slider(Qt::Horizontal, this);
    m_slider->setRange(0, steps);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setAccessibleName(name + QStringLiteral(" level"));
    column->addWidget(m_slider);
    row->addLayout(column, 1);
    // The cast comes before the division because whole-number division would give 0 for every
    // value below 100; a slider at 37 reports 0.37.
    connect(m_slider, &QSlider::valueChanged, this, [moved](int value) { moved(double(value) / steps); });

    m_percent = new QLabel(QStringLiteral("0"), this);
    m_percent->setFont(Typography::font(TextStyle::Caption, this));
    m_percent->setFixedWidth(32);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_percent);

    connect(&m_theme, &Theme::paletteChanged, this, &LevelRow::restyle);
    // Needs the name, slider and percent widgets in place, as it sets a palette on each.
    restyle();
}

int LevelRow::percentOf(double level)
{
    return BubbleLayout::wholePercent(level);
}

void LevelRow::show(double level, bool muted)
{
    const int value = percentOf(level);
    // A slider under the finger or mouse is left where it is, though the percent text still
    // follows the level. Signals are blocked because the slider is coarser than the level: drawing
    // 0.375 sets 37, which would otherwise call moved with 0.37 and alter the level merely by
    // showing it.
    if (m_slider->value() != value && !m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(value);
    }
    m_percent->setText(QString::number(percentOf(level)));
    if (muted != m_muted) {
        // Stored before restyle, which picks the name's colour from it.
        m_muted = muted;
        restyle();
    }
    m_button->setIcon(muted ? QStringLiteral("mute") : m_icon);
    m_button->setLabel((muted ? QStringLiteral("Unmute ") : QStringLiteral("Mute ")) + m_nameText);
}

void LevelRow::restyle()
{
    const Palette& p = m_theme.palette();
    QPalette names = m_name->palette();
    names.setColor(QPalette::WindowText, m_muted ? Theme::secondary(p) : Theme::primary(p));
    m_name->setPalette(names);
    QPalette percent = m_percent->palette();
    percent.setColor(QPalette::WindowText, Theme::secondary(p));
    m_percent->setPalette(percent);
    QPalette slider = m_slider->palette();
    slider.setColor(QPalette::Highlight, p.accentColor);
    m_slider->setPalette(slider);
}

} // namespace veska
