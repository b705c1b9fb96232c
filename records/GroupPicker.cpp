/*
 * Lists the groups of one kind as buttons and adds the page's practice to the one pressed. A press
 * runs the static add inside AppModel::attempt, which reads the group's id list, refuses
 * duplicates and full lists by throwing, and otherwise saves a changed copy. The buttons are not
 * updated one by one: recordsChanged makes the whole list again, and each button holds a copy of
 * the record it was made from.
 */
#include "records/GroupPicker.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "design/Theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

namespace {

const QString defaultGroupName = QStringLiteral("My routine");

// A button text is read for mnemonics: a name with "&" would lose it.
QString buttonText(QString text)
{
    // "Sun & Moon" becomes "Sun && Moon", which the button draws as "Sun & Moon".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

GroupPicker::GroupPicker(AppModel& model, Theme& theme, const Practice& practice, const QString& kind,
                         QWidget* parent)
    : CanvasPage(theme, practice.title, QStringLiteral("Add to a ") + kind, parent), m_model(model),
      m_theme(theme), m_practice(practice), m_kind(kind), m_list(new QWidget(this)),
      m_create(new QPushButton(QStringLiteral("Create a ") + kind, this))
{
    auto* column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    addContent(m_list);

    m_create->setFlat(true);
    m_create->setCursor(Qt::PointingHandCursor);
    // The accent colour is written into the style sheet as text, so the sheet has to be set again
    // whenever the theme changes.
    auto restyleLink = [this] {
        m_create->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                           " text-align: left; padding: 2px 0; }")
                .arg(m_theme.palette().accentColor.name()));
    };
    restyleLink();
    connect(&theme, &Theme::changed, m_create, restyleLink);
    connect(m_create, &QPushButton::clicked, this, [this] { Q_EMIT createRequested(m_kind); });
    addContent(m_create);
    addStretch();

    connect(&model, &AppModel::recordsChanged, this, &GroupPicker::rebuild);
    rebuild();
}

void GroupPicker::rebuild()
{
    for (QPushButton* button : m_buttons) {
        // A press on one of these buttons can itself lead here through the save, so the button
        // must outlive its own click handler. Until deleteLater takes effect, hiding it keeps it
        // off the page and out of the layout's spacing.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    // The cast relies on the constructor having given m_list a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_list->layout());
    for (const LocalRecord& group : m_model.recordsOfKind(m_kind)) {
        const QString name = JSONValue::payloadText(PayloadKey::name, defaultGroupName, group.payload);
        auto* button = new QPushButton(buttonText(name), m_list);
        // Assistive technology gets the name as stored, without the doubled "&".
        button->setAccessibleName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The group as it was listed: a later change of the records redraws the list anyway.
        connect(button, &QPushButton::clicked, this, [this, group] {
            m_model.attempt([&] {
                add(m_model, group, m_practice, m_kind);
                m_model.setMessage(QStringLiteral("Practice added."));
            });
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        m_buttons.push_back(button);
    }
}

void GroupPicker::add(AppModel& model, const LocalRecord& group, const Practice& practice,
                      const QString& kind)
{
    const auto found = group.payload.find(PayloadKey::sessionIds);
    // A group without the key counts as an empty list, so its first practice is accepted like any
    // other.
    JSONArray ids = found == group.payload.end() ? JSONArray{} : found->second.arrayValue();
    const JSONValue entry(practice.id);
    // Checked before the size, so a practice already in a group of 100 is reported as a duplicate,
    // not as a full group.
    if (std::find(ids.begin(), ids.end(), entry) != ids.end()) {
        throw VeskaError("Already in this group.");
    }
    // With 99 entries the practice becomes the 100th; with 100 it is refused.
    if (ids.size() >= maximumEntries) {
        throw VeskaError("A group holds up to 100 practices.");
    }
    ids.push_back(entry);
    // Only the copy is changed, and the save under group.id replaces the record's payload whole,
    // so the name and other keys have to be carried along.
    Payload payload = group.payload;
    payload[PayloadKey::sessionIds] = JSONValue(std::move(ids));
    model.save(kind, payload, group.id);
}

} // namespace veska
