/*
 * Builds a clickable card in layers: a painted surface, the picture and text in a column, a frame
 * that masks the corners, and the heart on top. Picture, text and frame let the mouse through, so
 * a click on them reaches the card, where open() emits the signal and pushes the detail page; the
 * heart takes its own clicks. Frame and heart belong to no layout, and resizeEvent() places them.
 * The favourite state is asked of the model, both when the heart paints and when the records
 * change.
 */
#include "shell/PracticeCard.h"

#include "core/AppModel.h"
#include "design/ArtView.h"
#include "design/CardPhoto.h"
#include "design/Icons.h"
#include "design/MetaChips.h"
#include "design/Navigator.h"
#include "design/RoundedShapes.h"
#include "design/ShrinkLabel.h"
#include "design/Theme.h"
#include "shell/MediaFetch.h"
#include "shell/PracticeDetail.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace veska {

namespace {

constexpr int heartSide = 38;
constexpr int heartPadding = 10;
constexpr double heartSymbolSide = 17;

/// The favourite heart of a card: a dark disc with the heart, accent and filled while a favourite.
class HeartButton : public PaintedButton {
public:
    HeartButton(AppModel& model, Theme& theme, const Practice& practice, QWidget* parent)
        : PaintedButton(parent), m_model(model), m_theme(theme), m_practice(practice)
    {
        setFixedSize(heartSide, heartSide);
        // Checked while a favourite, so that a screen reader reports the state and not only the name.
        setCheckable(true);
        // A checkable button has already flipped its checked state when this runs. refresh() sets
        // it back to what the model holds, so a toggle that failed leaves the heart unchanged.
        connect(this, &QAbstractButton::clicked, this, [this] {
            m_model.attempt([this] { m_model.toggleFavourite(m_practice); });
            refresh();
        });
        connect(&model, &AppModel::recordsChanged, this, &HeartButton::refresh);
        theme.repaintOnChange(this);
        refresh();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
        painter.drawEllipse(box);
        const bool favourite = m_model.isFavourite(m_practice);
        const QColor tint = favourite ? m_theme.palette().accentColor : QColor(Qt::white);
        // Centres the symbol in the disc: with a side of 38 the centre is 19, so the symbol runs
        // from 10.5 to 27.5 both ways.
        const QRectF symbolBox(box.center().x() - heartSymbolSide / 2, box.center().y() - heartSymbolSide / 2,
                               heartSymbolSide, heartSymbolSide);
        Icons::draw(painter, symbolBox, favourite ? QStringLiteral("heart.fill") : QStringLiteral("heart"),
                    tint, IconWeight::Medium);
        QPainterPath ring;
        ring.addEllipse(box.adjusted(1, 1, -1, -1));
        paintFocusRing(painter, ring, Qt::white);
    }

private:
    // setChecked() does not emit clicked, so calling this from the click handler cannot toggle the
    // favourite a second time.
    void refresh()
    {
        const bool favourite = m_model.isFavourite(m_practice);
        setChecked(favourite);
        setAccessibleName((favourite ? QStringLiteral("Unsave ") : QStringLiteral("Save ")) +
                          m_practice.title);
        setToolTip(accessibleName());
        update();
    }

    AppModel& m_model;
    Theme& m_theme;
    Practice m_practice;
};

/// Laid over the whole card: paints the page background outside the rounded corners (so the picture
/// beneath is cut to the card's shape) and the card's outline. Clicks pass through it.
class CardFrame : public QWidget {
public:
    CardFrame(Theme& theme, QWidget* card) : QWidget(card), m_theme(theme), m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Nothing is filled in before painting, so the card stays visible wherever paintEvent()
        // draws nothing.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        const QRectF box(rect());
        QPainterPath outside;
        outside.addRect(box);
        // Taking the rounded shape out of the full rectangle leaves just the four corner pieces to
        // fill.
        outside = outside.subtracted(Shapes::roundedRect(box, PracticeCard::cornerRadius));
        painter.fillPath(outside, p.backgroundColor);
        painter.setPen(QPen(p.lineColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::roundedRect(Shapes::strokeRect(box), PracticeCard::cornerRadius - 0.5));
        // The card's focus is drawn here because the card's own painting lies beneath its
        // children. Half of the 2 pixel pen falls outside the path, so the path is inset by 1 and
        // the radius goes from 18 to 17, which keeps the ring within the widget.
        if (m_card->hasFocus()) {
            painter.setPen(QPen(Shapes::withOpacity(p.accentColor, 0.9), 2));
            painter.drawPath(Shapes::roundedRect(box.adjusted(1, 1, -1, -1), PracticeCard::cornerRadius - 1));
        }
    }

private:
    Theme& m_theme;
    QWidget* m_card;
};

} // namespace

PracticeCard::PracticeCard(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                           QWidget* parent)
    : PaintedButton(parent), m_model(model), m_player(player), m_theme(theme), m_practice(practice),
      m_picture(new QWidget(this))
{
    setAccessibleName(practice.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The photo, when it arrives, covers the drawn art.
    auto* stack = new QGridLayout(m_picture);
    stack->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one grid cell; the photo is added second and so lies above the art.
    stack->addWidget(new ArtView(theme, practice.method, pictureHeight, m_picture), 0, 0);
    stack->addWidget(new CardPhoto(MediaFetch::from(model), practice, pictureHeight, m_picture), 0, 0);
    m_picture->setFixedHeight(pictureHeight);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* text = new QWidget(this);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(16, 16, 16, 16);
    textColumn->setSpacing(8);
    auto* title = new ShrinkLabel(practice.title, TextStyle::Headline, 1.0, text);
    title->setWeight(QFont::Bold);
    textColumn->addWidget(title);
    textColumn->addWidget(new MetaChips(practice, std::nullopt, text), 0, Qt::AlignLeft);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_picture);
    column->addWidget(text);

    // Created after the column's widgets and left out of the layout, so the frame can cover them
    // all.
    m_frame = new CardFrame(theme, this);
    m_heart = new HeartButton(model, theme, practice, this);
    connect(this, &QAbstractButton::clicked, this, &PracticeCard::open);
    theme.repaintOnChange(this);
    // The frame is a widget of its own that paints palette colours, so it needs a repaint besides
    // the card's.
    connect(&theme, &Theme::changed, m_frame, qOverload<>(&QWidget::update));
}

QAbstractButton* PracticeCard::heartButton() const
{
    return m_heart;
}

void PracticeCard::open()
{
    // The signal goes out first, and also when the card is inside no navigator; then no page is
    // created.
    Q_EMIT opened(m_practice);
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(new PracticeDetail(m_model, m_player, m_theme, m_practice));
    }
}

void PracticeCard::resizeEvent(QResizeEvent* event)
{
    PaintedButton::resizeEvent(event);
    m_frame->setGeometry(rect());
    m_frame->raise();
    // On a card 300 wide the heart starts at x = 300 - 10 - 38 = 252 and y = 10. It is raised
    // after the frame, which would otherwise be painted over it.
    m_heart->move(width() - heartPadding - heartSide, heartPadding);
    m_heart->raise();
}

void PracticeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.surfaceColor);
    painter.drawPath(Shapes::roundedRect(QRectF(rect()), cornerRadius));
}

} // namespace veska
