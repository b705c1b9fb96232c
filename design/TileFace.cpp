/*
 * Draws and measures a tile face from one set of spacing constants, so the reported height and the
 * painted content agree. The two static functions take all they need from a Face, a palette and a
 * context widget, so a widget other than TileFace can share them. The widget's own size hint and
 * paint event pack the members into a Face and pass themselves as context. The context decides the
 * text scale, so a caller has to give the same one for measuring and painting.
 */
#include "design/TileFace.h"

#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/RoundedShapes.h"
#include "design/ShrinkLabel.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

namespace {
constexpr double badgeSide = 48;
constexpr double gap = 8;
constexpr double padY = 14;
constexpr double padX = 6;
constexpr double labelMinimumScale = 0.8;
} // namespace

TileFace::TileFace(Theme& theme, const QString& icon, const QString& label, bool on,
                   std::optional<QString> extra, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_icon(icon), m_label(label), m_on(on), m_extra(std::move(extra))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    theme.repaintOnChange(this);
}

TileFace* TileFace::iconLabel(Theme& theme, const QString& icon, const QString& label, QWidget* parent)
{
    return new TileFace(theme, icon, label, false, std::nullopt, parent);
}

void TileFace::setOn(bool on)
{
    m_on = on;
    // The highlight changes colours and not sizes, so a repaint is enough and no new layout is
    // requested.
    update();
}

int TileFace::faceHeight(const Face& face, const QWidget* context)
{
    const QFont labelFont = Typography::font(TextStyle::Subheadline, context);
    // Must add up the same steps that paintFace walks down: 14 + 48 + 8 + 14 is 84 pixels plus the
    // label line, and an extra adds 8 plus the chip height.
    double h = padY + badgeSide + gap + QFontMetricsF(labelFont).height();
    if (face.extra) {
        h += gap + IconChip::chipSize(*face.extra, Typography::font(TextStyle::Caption, context)).height();
    }
    return int(std::ceil(h + padY));
}

void TileFace::paintFace(QPainter& painter, const QRectF& rect, const Face& face, const Palette& p,
                         const QWidget* context)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Shapes::fillRounded(painter, rect, cornerRadius, p.surfaceColor, face.on ? p.accentColor : p.lineColor);

    const QRectF inner = rect.adjusted(padX, padY, -padX, -padY);
    double y = inner.top();
    IconBadge::paintBadge(painter, QRectF(inner.center().x() - badgeSide / 2, y, badgeSide, badgeSide),
                          face.icon, p.accentColor);
    y += badgeSide + gap;

    const QFont labelFont = Typography::font(TextStyle::Subheadline, context);
    const ShrinkLabel::Fit fit = ShrinkLabel::fit(face.label, labelFont, inner.width(), labelMinimumScale);
    // Taken from the unshrunk font, as in faceHeight, so a label that had to shrink does not move
    // the chip below it.
    const double lineHeight = QFontMetricsF(labelFont).height();
    painter.setFont(fit.font);
    painter.setPen(face.on ? p.accentColor : Theme::primary(p));
    painter.drawText(QRectF(inner.left(), y, inner.width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, fit.text);
    y += lineHeight;

    if (face.extra) {
        const QFont chipFont = Typography::font(TextStyle::Caption, context);
        QSizeF chip = IconChip::chipSize(*face.extra, chipFont);
        // The size hint leaves the chip out of the width, so a chip can be wider than the tile and
        // is narrowed here to stay inside the padding.
        chip.setWidth(std::min(chip.width(), inner.width()));
        y += gap;
        IconChip::paintChip(painter,
                            QRectF(inner.center().x() - chip.width() / 2, y, chip.width(), chip.height()),
                            QStringLiteral("clock"), *face.extra, Theme::secondary(p), chipFont);
    }
    painter.restore();
}

QSize TileFace::sizeHint() const
{
    const QFontMetricsF metrics(Typography::font(TextStyle::Subheadline, this));
    // A label 30 wide gives 48 + 12 = 60, and one 100 wide gives 112.
    const int width = int(std::ceil(std::max(badgeSide, metrics.horizontalAdvance(m_label)) + 2 * padX));
    return QSize(width, faceHeight(Face{m_icon, m_label, m_on, m_extra}, this));
}

QSize TileFace::minimumSizeHint() const
{
    return QSize(int(badgeSide + 2 * padX), sizeHint().height());
}

void TileFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), Face{m_icon, m_label, m_on, m_extra}, m_theme.palette(), this);
}

} // namespace veska
