/*
 * Lays out one practice's text and button over a picture that paintEvent() draws behind them. The
 * card keeps its own copy of the practice, which the click handler uses for the signal and for the
 * detail page. The model, player and theme are only referenced, to be passed on to that page, and
 * have to outlive the card.
 */
#include "shell/FeatureCard.h"

#include "core/AppModel.h"
#include "design/Fonts.h"
#include "design/Icons.h"
#include "design/MetaChips.h"
#include "design/Navigator.h"
#include "design/RoundedShapes.h"
#include "design/Typography.h"
#include "design/logic/Palette.h"
#include "shell/PracticeDetail.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

FeatureCard::FeatureCard(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                         QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme), m_practice(practice),
      m_begin(new QPushButton(this))
{
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt then does not clear the widget before painting; paintEvent() covers the rounded area and
    // leaves the corners outside it alone.
    setAttribute(Qt::WA_NoSystemBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(10);
    // The stretch takes the spare height and pushes the text to the bottom, where the shade is
    // darkest.
    column->addStretch(1);

    auto* eyebrow = new QLabel(QStringLiteral("SETTLE INTO YOUR EVENING"), this);
    eyebrow->setTextFormat(Qt::PlainText);
    QFont eyebrowFont = Typography::font(TextStyle::Caption, this, QFont::DemiBold);
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    eyebrow->setFont(eyebrowFont);
    eyebrow->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hexColor(gold).name()));
    column->addWidget(eyebrow);

    auto* title = new QLabel(practice.title, this);
    // Left to itself QLabel guesses the format, and a title that looks like markup would be
    // rendered as such.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(Fonts::serifFont(30));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    column->addWidget(title);

    column->addWidget(new MetaChips(practice, QColor(Qt::white), this), 0, Qt::AlignLeft);

    m_begin->setText(QStringLiteral("Begin"));
    m_begin->setAccessibleName(QStringLiteral("Begin ") + practice.title);
    m_begin->setIcon(
        Icons::icon(QStringLiteral("play.fill"), hexColor(navy), IconWeight::Semibold, 32, 0, 16));
    m_begin->setIconSize(QSize(18, 12));
    m_begin->setCursor(Qt::PointingHandCursor);
    m_begin->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 5px 10px; font-weight: 600; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(hexColor(gold).name(), hexColor(navy).name(), hexColor(gold).darker(115).name()));
    column->addWidget(m_begin, 0, Qt::AlignLeft);
    connect(m_begin, &QPushButton::clicked, this, [this] {
        // The signal goes out first and does not depend on a Navigator; without one the click
        // opens no page.
        Q_EMIT opened(m_practice);
        if (Navigator* navigator = Navigator::of(this)) {
            navigator->push(new PracticeDetail(m_model, m_player, m_theme, m_practice));
        }
    });
}

void FeatureCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    // Clips the picture and the shade alike to the rounded shape.
    painter.setClipPath(Shapes::roundedRect(box, cornerRadius));
    Icons::drawPicture(painter, box, QStringLiteral("ocean"));
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // Both ends share one colour and only the opacity runs, from 0 at the top to 0.95 at the
    // bottom: at half the height, 145 of 290, it is about 0.475.
    QColor clear = hexColor(nightBlue);
    clear.setAlphaF(0);
    QColor night = hexColor(nightBlue);
    night.setAlphaF(0.95f);
    shade.setColorAt(0, clear);
    shade.setColorAt(1, night);
    painter.fillRect(box, shade);
}

} // namespace veska
