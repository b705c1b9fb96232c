/*
 * Shows a stress rating as a row of checkable tiles plus a skip button, and reports presses. A
 * press runs choose, which stores the level, lets refresh derive every tile's checked state from
 * it, and then emits the signal; setStress takes the same path without the signal. The stored
 * rating is the single source of the selection, and the tiles' checked flags merely mirror it.
 * Tile sizes and painting both follow the window's text scale.
 */
#include "design/WeatherPicker.h"

#include "design/Eyebrow.h"
#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/ShrinkLabel.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/WeatherTiles.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

namespace {

constexpr int minimumTileHeight = 58;
constexpr double tileRadius = 12;
constexpr double contentGap = 4;
constexpr double labelMinimumScale = 0.7;

/// "Skip": caption-2 text in the secondary colour, no chrome; at least 40 × 58.
class SkipButton : public PaintedButton {
public:
    SkipButton(Theme& theme, QWidget* parent = nullptr) : PaintedButton(parent), m_theme(theme)
    {
        setText(WeatherTiles::skipLabel);
        setAccessibleName(WeatherTiles::skipLabel);
        setObjectName(QStringLiteral("skipButton"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        theme.repaintOnChange(this);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Typography::font(TextStyle::Caption2, this));
        // The text gets 4 pixels on either side, and short text still leaves a target 40 wide.
        return QSize(std::max(40, int(std::ceil(metrics.horizontalAdvance(text()) + 8))), minimumTileHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        painter.setFont(Typography::font(TextStyle::Caption2, this));
        painter.setPen(Theme::secondary(p));
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
        paintFocusRing(painter, Shapes::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tileRadius),
                       p.accentColor);
    }

private:
    Theme& m_theme;
};

} // namespace

WeatherTile::WeatherTile(Theme& theme, const QString& symbol, const QString& label, QWidget* parent)
    : PaintedButton(parent), m_theme(theme), m_symbol(symbol), m_label(label)
{
    // A checkable button flips its own state on a click before it emits clicked. Pressing the
    // selected tile again would therefore clear it, but the picker's refresh sets the state back
    // from the rating.
    setCheckable(true);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    theme.repaintOnChange(this);
}

QSize WeatherTile::sizeHint() const
{
    const QFontMetricsF metrics(Typography::font(TextStyle::Caption2, this));
    const double symbol = Typography::pixelSize(TextStyle::Title2, Typography::scale(this));
    // At scale 1 this is 17 + 4 + 16 = 37 plus the label line, so the minimum of 58 holds until
    // that line is taller than 21.
    const int content = int(std::ceil(symbol + contentGap + metrics.height() + 16));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_label) + 12)),
                 std::max(minimumTileHeight, content));
}

QSize WeatherTile::minimumSizeHint() const
{
    // Far narrower than the hint, so a tight row can squeeze the tiles; the label is then fitted
    // to the width at paint time.
    return QSize(24, sizeHint().height());
}

void WeatherTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    const bool selected = isChecked();
    const QRectF r(rect());
    Shapes::fillRounded(painter, r, tileRadius, selected ? p.accentColor : p.raisedColor);
    const QColor fg = selected ? p.onAccentColor : Theme::primary(p);

    const QFont labelFont = Typography::font(TextStyle::Caption2, this);
    const double lineHeight = QFontMetricsF(labelFont).height();
    const double symbol = Typography::pixelSize(TextStyle::Title2, Typography::scale(this));
    // Centres symbol, gap and label as one block: in a tile 58 high with a 17 symbol and a 13
    // line, the block is 34 high and starts at 29 - 17 = 12.
    const double top = r.center().y() - (symbol + contentGap + lineHeight) / 2;
    Icons::draw(painter, QRectF(r.center().x() - symbol / 2, top, symbol, symbol), m_symbol, fg);
    const QRectF text(r.left() + 4, top + symbol + contentGap, r.width() - 8, lineHeight);
    const ShrinkLabel::Fit fit = ShrinkLabel::fit(m_label, labelFont, text.width(), labelMinimumScale);
    painter.setFont(fit.font);
    painter.setPen(fg);
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, fit.text);
    // The ring lies one pixel inside the tile, and its radius is one less so that its corners run
    // parallel to the tile's. On a selected tile it takes the on-accent colour, since an accent
    // ring would vanish in the accent fill.
    paintFocusRing(painter, Shapes::roundedRect(r.adjusted(1, 1, -1, -1), tileRadius - 1),
                   selected ? p.onAccentColor : p.accentColor);
}

WeatherPicker::WeatherPicker(Theme& theme, const QString& title, int stress, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_stress(stress)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!title.isEmpty()) {
        m_eyebrow = new Eyebrow(theme, title);
        m_eyebrow->setObjectName(QStringLiteral("weatherTitle"));
        column->addWidget(m_eyebrow);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Only symbols, labels and levels are read here, so no rating is passed; the refresh at the
    // end of the constructor applies the real one.
    for (const WeatherTiles::Tile& tile : WeatherTiles::tiles(-1)) {
        auto* button = new WeatherTile(theme, tile.symbol, tile.label);
        button->setObjectName(QStringLiteral("weatherTile") + tile.label);
        // Copied because the lambda runs long after the loop's tile is gone.
        const int level = tile.level;
        connect(button, &QAbstractButton::clicked, this, [this, level] { choose(level); });
        // The stretch of 1 lets the tiles share the spare width evenly, while the skip button with
        // 0 keeps its own width.
        row->addWidget(button, 1);
        m_tiles.push_back(button);
    }
    m_skip = new SkipButton(theme);
    connect(m_skip, &QAbstractButton::clicked, this, [this] { choose(WeatherTiles::skipLevel); });
    row->addWidget(m_skip, 0);
    column->addLayout(row);
    refresh();
}

void WeatherPicker::setStress(int stress)
{
    m_stress = stress;
    refresh();
}

void WeatherPicker::choose(int level)
{
    // Stored and shown before the signal goes out, so a slot that reads the rating gets the new
    // one. A slot may also call setStress without starting a loop, because that emits nothing.
    m_stress = level;
    refresh();
    Q_EMIT stressChanged(level);
}

void WeatherPicker::refresh()
{
    const auto tiles = WeatherTiles::tiles(m_stress);
    // Pairs tiles by position, which relies on the tile list having the same order for every
    // rating; the double bound keeps the index inside both lists.
    for (std::size_t i = 0; i < m_tiles.size() && i < tiles.size(); ++i) {
        // setChecked does not emit clicked, so this cannot lead back into choose.
        m_tiles[i]->setChecked(tiles[i].selected);
        m_tiles[i]->update();
    }
}

} // namespace veska
