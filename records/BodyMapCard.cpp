/*
 * Lets the user pick body areas on a drawing or with buttons, then offers practices and saves an
 * entry. Both inputs lead to BodyMapCard::toggle, which changes the one set of picks and calls
 * refresh; refresh pushes that set back to the drawing and the buttons, shows or hides the details
 * and rebuilds the links. The drawing holds a copy of the picks and never edits it. Saving writes
 * the record first and empties the card afterwards, so an exception leaves the input in place.
 * Colours and fonts are applied in restyle, which has to run again whenever links are created or
 * picks change.
 */
#include "records/BodyMapCard.h"

#include "core/Ambient.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "design/ColumnGridLayout.h"
#include "design/Decorative.h"
#include "design/Eyebrow.h"
#include "design/RoundedShapes.h"
#include "design/Slider.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

namespace {

const QString eyebrowText = QStringLiteral("WHERE DO YOU FEEL IT?");
const QString introText =
    QStringLiteral("Tap where you notice tension or discomfort. Orlenby suggests gentle "
                   "practices and can save a private note.");

// A button text is read for mnemonics: a title with "&" would lose it.
QString buttonText(QString text)
{
    // "Rest & breathe" becomes "Rest && breathe", which the button draws with a single "&".
    // Accessible names are set from the unescaped text.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* plainLabel(const QString& text, const QString& objectName)
{
    // Made without a parent, so the caller must place it in a layout or widget that takes
    // ownership.
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // Keeps Qt from guessing the format and reading markup in the text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void colour(QLabel* label, const QColor& c)
{
    // Works on a copy of the label's palette, so its other colour roles stay as they were.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

} // namespace

// ---- BodySilhouette ------------------------------------------------------------------------------------

BodySilhouette::BodySilhouette(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("bodySilhouette"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(areaHeight);
    hideFromAccessibility(this);
    theme.repaintOnChange(this);
}

void BodySilhouette::setPicked(const QSet<QString>& picked)
{
    // A click does not change this set by itself: it emits `toggled`, and the new picks come back
    // through here.
    m_picked = picked;
    update();
}

BodyMap::Geometry BodySilhouette::geometry() const
{
    // Worked out from the current size at each call, so painting and hit testing use the same dot
    // positions after a resize.
    return BodyMap::geometry(width(), height());
}

QSize BodySilhouette::sizeHint() const
{
    return QSize(320, areaHeight);
}

QSize BodySilhouette::minimumSizeHint() const
{
    return QSize(120, areaHeight);
}

void BodySilhouette::paintEvent(QPaintEvent*)
{
    const Palette& p = m_theme.palette();
    const BodyMap::Geometry g = geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(BodyMap::outline(g), p.raisedColor);
    // drawEllipse takes a centre and radii, hence half the diameter.
    const double radius = g.dotDiameter() / 2;
    for (const Ambient::Area& area : Ambient::areas()) {
        const double opacity = m_picked.contains(area.id) ? 0.9 : 0.25;
        painter.setBrush(Shapes::withOpacity(p.accentColor, opacity));
        painter.drawEllipse(g.map(area.x, area.y), radius, radius);
    }
}

void BodySilhouette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A hit ends here and the press stays accepted. A miss or another mouse button goes to
        // QWidget, whose handler ignores the event so that the parent can receive it.
        if (const auto id = BodyMap::areaAt(geometry(), event->position())) {
            Q_EMIT toggled(*id);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// ---- BodyMapCard ---------------------------------------------------------------------------------------

BodyMapCard::BodyMapCard(AppModel& model, Theme& theme, QWidget* parent)
    : Card(theme, parent), m_model(model), m_theme(theme),
      m_intro(plainLabel(introText, QStringLiteral("bodyMapIntro"))), m_silhouette(new BodySilhouette(theme)),
      m_details(new QWidget), m_suggestionsTitle(plainLabel(QStringLiteral("Gentle practices to try"),
                                                            QStringLiteral("suggestionsTitle"))),
      m_linkList(new QWidget), m_intensityLine(plainLabel(QString(), QStringLiteral("intensityLine"))),
      m_slider(new Slider(Qt::Horizontal)), m_noteField(new QLineEdit),
      m_save(new QPushButton(QStringLiteral("Save to my journal"))),
      m_urgent(plainLabel(Ambient::urgentHelp(), QStringLiteral("urgentHelpLine")))
{
    setObjectName(QStringLiteral("bodyMapCard"));
    addContent(new Eyebrow(theme, eyebrowText));
    addContent(m_intro);
    addContent(m_silhouette);
    connect(m_silhouette, &BodySilhouette::toggled, this, &BodyMapCard::toggle);

    auto* buttons = new QWidget;
    auto* grid = new ColumnGridLayout(120, 6, buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const Ambient::Area& area : Ambient::areas()) {
        auto* button = new QPushButton(buttonText(area.label));
        button->setObjectName(area.id + QStringLiteral("AreaButton"));
        button->setAccessibleName(area.label);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The click toggles the pick; the checked state is then set from the picks, never by the button.
        connect(button, &QPushButton::clicked, this, [this, id = area.id] { toggle(id); });
        grid->addWidget(button);
        // Kept by id so that refresh and restyle can match each button with the picks.
        m_areaButtons.emplace(area.id, button);
    }
    addContent(buttons);

    // The parts that make sense only with a pick share this one container, so refresh shows or
    // hides them with a single call.
    auto* column = new QVBoxLayout(m_details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentLayout()->spacing());
    column->addWidget(m_suggestionsTitle);
    auto* links = new QVBoxLayout(m_linkList);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(4);
    column->addWidget(m_linkList);
    column->addWidget(m_intensityLine);
    m_slider->setObjectName(QStringLiteral("intensitySlider"));
    m_slider->setAccessibleName(QStringLiteral("How intense is it?"));
    m_slider->setRange(0, 10);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    // Set before the connection below, so this first value does not run setIntensity; refresh
    // writes the line at the end of the constructor.
    m_slider->setValue(int(m_intensity));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { setIntensity(value); });
    column->addWidget(m_slider);
    m_noteField->setObjectName(QStringLiteral("noteField"));
    m_noteField->setPlaceholderText(QStringLiteral("Note (optional)"));
    m_noteField->setAccessibleName(QStringLiteral("Note (optional)"));
    m_noteField->setClearButtonEnabled(false);
    // m_note mirrors the field at each edit, and save reads the mirror rather than the widget.
    connect(m_noteField, &QLineEdit::textChanged, this, [this](const QString& text) { m_note = text; });
    column->addWidget(m_noteField);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    // save reports a refusal by throwing, and an exception must not escape from a slot into Qt's
    // event handling, so the click goes through the model's attempt.
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.attempt([this] { save(); }); });
    column->addWidget(m_save, 0, Qt::AlignLeft);
    column->addWidget(m_urgent);
    addContent(m_details);

    // Forced, because the suggested ids can stay the same while the titles and the practices
    // captured by the links have changed.
    connect(&model, &AppModel::practicesChanged, this, [this] { rebuildLinks(true); });
    connect(&theme, &Theme::changed, this, &BodyMapCard::restyle);
    restyle();
    // Nothing is picked yet, so this first pass hides the details.
    refresh();
}

QPushButton* BodyMapCard::areaButton(const QString& id) const
{
    const auto it = m_areaButtons.find(id);
    return it == m_areaButtons.end() ? nullptr : it->second;
}

void BodyMapCard::toggle(const QString& id)
{
    // Ids reach this public method from outside as well, and an unknown one must not enter the
    // picks, which are later saved.
    if (!Ambient::area(id)) {
        return;
    }
    // QSet::remove tells whether the id was there, so one call both unpicks and decides whether to
    // insert.
    if (!m_picked.remove(id)) {
        m_picked.insert(id);
    }
    refresh();
}

void BodyMapCard::save()
{
    // This check and the model's save can both throw, so they come before the first line that
    // clears anything.
    BodyMap::checkNote(m_note);
    m_model.save(RecordKind::journal,
                 BodyMap::payload(m_picked, m_intensity, m_note, Codec::isoNow(m_model.clock())),
                 AppModel::newID());
    m_picked.clear();
    m_note.clear();
    m_noteField->clear();
    m_slider->setValue(5);
    // The slider emits valueChanged only when its value differs from 5, so the intensity is also
    // set directly.
    setIntensity(5);
    // Has to follow the clearing: with no picks left it unchecks the buttons, hides the details
    // and drops the links.
    refresh();
}

void BodyMapCard::setIntensity(double intensity)
{
    m_intensity = intensity;
    // The fraction is cut, not rounded: 7.9 would read 7/10.
    m_intensityLine->setText(
        QString::asprintf("How intense is it? %lld/10", static_cast<long long>(std::trunc(m_intensity))));
}

void BodyMapCard::refresh()
{
    m_silhouette->setPicked(m_picked);
    for (const auto& [id, button] : m_areaButtons) {
        // setChecked does not emit `clicked`, the signal that leads to toggle, so this cannot loop
        // back into refresh.
        button->setChecked(m_picked.contains(id));
    }
    setIntensity(m_intensity);
    // Hiding a part that holds the focus (the save button after a save) would leave the keyboard
    // nowhere: it goes back to the first area button, where a new entry starts.
    if (m_picked.isEmpty() && m_details->isAncestorOf(QApplication::focusWidget())) {
        // Must happen before the details are hidden below. It relies on the area list not being
        // empty and on the constructor having made a button for its first area; `at` throws
        // otherwise.
        m_areaButtons.at(Ambient::areas().front().id)->setFocus(Qt::OtherFocusReason);
    }
    m_details->setVisible(!m_picked.isEmpty());
    m_urgent->setVisible(Ambient::includesHead(m_picked));
    rebuildLinks(false);
    restyle();
}

void BodyMapCard::rebuildLinks(bool always)
{
    // The limit applies to the suggestions; a suggested id the catalog lacks simply shows no row.
    const QStringList ids = m_picked.isEmpty() ? QStringList() : Ambient::suggestions(m_picked, 3);
    if (ids == m_linkIds && !always) {
        // The same suggestions: keep the links (and the focus on one of them).
        return;
    }
    // Stores the suggested ids, including those that get no row, so the comparison above is
    // between suggestions and not between visible links.
    m_linkIds = ids;
    for (QPushButton* link : m_links) {
        // deleteLater waits for the event loop, so a link whose own click led here outlives its
        // signal; hiding takes it off the card at once.
        link->hide();
        link->deleteLater();
    }
    // Dropped before restyle runs below, so that it does not touch links on their way to deletion.
    m_links.clear();
    // The cast holds because the constructor gave this widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_linkList->layout());
    for (const QString& id : ids) {
        const auto& practices = m_model.practices();
        const auto found = std::find_if(practices.begin(), practices.end(),
                                        [&](const Practice& practice) { return practice.id == id; });
        if (found == practices.end()) {
            continue;
        }
        auto* link = new QPushButton(buttonText(found->title), m_linkList);
        link->setObjectName(id + QStringLiteral("PracticeLink"));
        link->setAccessibleName(found->title);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        // The practice is captured by value, so the link does not depend on the model's list
        // staying in place.
        connect(link, &QPushButton::clicked, this,
                [this, practice = *found] { Q_EMIT practiceRequested(practice); });
        column->addWidget(link, 0, Qt::AlignLeft);
        m_links.push_back(link);
    }
    // The new links have no style of their own until this call.
    restyle();
}

void BodyMapCard::restyle()
{
    const Palette& p = m_theme.palette();
    const QColor secondary = Theme::secondary(p);
    const QColor primary = Theme::primary(p);
    // Fonts are set on the labels and not on the card, so this does not raise another FontChange
    // for the card when changeEvent calls it.
    m_intro->setFont(Typography::font(TextStyle::Subheadline, this));
    colour(m_intro, secondary);
    m_suggestionsTitle->setFont(Typography::font(TextStyle::Headline, this));
    colour(m_suggestionsTitle, primary);
    m_intensityLine->setFont(Typography::font(TextStyle::Body, this));
    colour(m_intensityLine, primary);
    m_urgent->setFont(Typography::font(TextStyle::Footnote, this));
    colour(m_urgent, secondary);
    for (const auto& [id, button] : m_areaButtons) {
        const QColor tint = m_picked.contains(id) ? p.accentColor : secondary;
        // The fill is translucent, which is why the colour names below use HexArgb: the plain name
        // would drop the alpha. With a pick the tint is the accent at 0.18, without one the
        // secondary colour at 0.08.
        const QColor fill = Shapes::withOpacity(tint, m_picked.contains(id) ? 0.18 : 0.08);
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                " padding: 6px 10px; text-align: left; }"
                " QPushButton:focus { border: 2px solid %1; }")
                .arg(tint.name(), fill.name(QColor::HexArgb),
                     Shapes::withOpacity(tint, 0.5).name(QColor::HexArgb)));
    }
    for (QPushButton* link : m_links) {
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                           " text-align: left; padding: 2px 0; }"
                                           " QPushButton:focus { text-decoration: underline; }")
                                .arg(p.accentColor.name()));
    }
    // The fill is already the accent colour, so the focus border takes the primary colour to stand
    // out from it.
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                       " padding: 8px 14px; font-weight: bold; }"
                       " QPushButton:focus { border: 2px solid %3; }")
            .arg(p.onAccentColor.name(), p.accentColor.name(), primary.name()));
}

void BodyMapCard::changeEvent(QEvent* event)
{
    // The labels' fonts are set on them, so they follow the window's text scale through the card.
    if (event->type() == QEvent::FontChange) {
        restyle();
    }
    Card::changeEvent(event);
}

} // namespace veska
