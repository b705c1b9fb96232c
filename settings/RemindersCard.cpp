/*
 * Builds the reminder form and carries its contents through the scheduler into the stored
 * preferences. Showing the card copies the stored values into the controls; a button press takes
 * what it needs and starts a static coroutine in the model's runner. Those coroutines hold the
 * card through a QPointer and the model, centre and timer as plain pointers, so the card may
 * vanish during a wait but the others may not. Scheduling comes before storing, so that the saved
 * switch follows what was really scheduled.
 */
#include "settings/RemindersCard.h"

#include "core/AppModel.h"
#include "core/Logging.h"
#include "core/NotificationCentre.h"
#include "core/ReminderTimer.h"
#include "core/Reminders.h"
#include "core/VeskaError.h"
#include "design/ColumnGridLayout.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>

namespace veska {

namespace {

const QString captionText =
    QStringLiteral("Equal quiet-hour times disable quiet hours. Reminders inside quiet hours are skipped. "
                   "Do Not Disturb and notification settings can suppress delivery.");
// Starts with a space because showDelivery() appends it directly to captionText.
const QString whileRunningText = QStringLiteral(" Reminders appear while Orlenby is running.");

// Days are numbered from 1 in the preferences and from 0 here, so each lookup subtracts one: day 1
// reads index 0, "Sun".
const char* const dayLabels[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const dayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// The placeholder also becomes the accessible name, which the constructor reads back as the text
// of the visible label above the field.
QLineEdit* makeTimeField(const QString& placeholder, const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return field;
}

} // namespace

RemindersCard::RemindersCard(AppModel& model, NotificationCentre& centre, Theme& theme, ReminderTimer* timer,
                             QWidget* parent)
    : Card(theme, parent), m_model(model), m_centre(centre), m_timer(timer), m_theme(theme),
      m_heading(new QLabel(QStringLiteral("Gentle reminders"), this)),
      m_enabled(new QCheckBox(QStringLiteral("Enable notifications"), this)),
      m_time(makeTimeField(QStringLiteral("Time (HH:mm)"), QStringLiteral("reminderTimeField"), this)),
      m_quietStart(makeTimeField(QStringLiteral("Quiet hours start (HH:mm)"),
                                 QStringLiteral("quietStartField"), this)),
      m_quietEnd(
          makeTimeField(QStringLiteral("Quiet hours end (HH:mm)"), QStringLiteral("quietEndField"), this)),
      m_caption(new QLabel(captionText, this)),
      m_save(new QPushButton(QStringLiteral("Save reminder"), this)),
      m_turnOff(new QPushButton(QStringLiteral("Turn reminders off"), this))
{
    setObjectName(QStringLiteral("remindersCard"));
    m_heading->setObjectName(QStringLiteral("remindersHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAccessibleName(m_heading->text());
    addContent(m_heading);

    m_enabled->setObjectName(QStringLiteral("reminderSwitch"));
    addContent(m_enabled);
    // Each time field keeps its label in view: a placeholder is gone as soon as the field holds a time.
    for (QLineEdit* field : {m_time, m_quietStart, m_quietEnd}) {
        auto* caption = new QLabel(field->accessibleName(), this);
        caption->setObjectName(field->objectName() + QStringLiteral("Label"));
        caption->setTextFormat(Qt::PlainText);
        caption->setBuddy(field);
        addContent(caption);
        addContent(field);
    }

    auto* days = new QWidget(this);
    days->setObjectName(QStringLiteral("reminderDays"));
    days->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* grid = new ColumnGridLayout(90, 8, days);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int day = 1; day <= 7; ++day) {
        auto* box = new QCheckBox(dayLabel(day), days);
        box->setObjectName(QStringLiteral("day%1Switch").arg(day));
        box->setAccessibleName(QString::fromLatin1(dayNames[day - 1]));
        grid->addWidget(box);
        grid->setAlignment(box, Qt::AlignHCenter | Qt::AlignVCenter);
        // The header gives m_days no initial value, so all seven entries must be set here before
        // the loops below and daySwitch() read them.
        m_days[day - 1] = box;
    }
    addContent(days);

    m_caption->setObjectName(QStringLiteral("remindersCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_caption);

    m_save->setObjectName(QStringLiteral("saveReminderButton"));
    m_save->setProperty("prominent", true);
    m_turnOff->setObjectName(QStringLiteral("turnRemindersOffButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_save);
    buttons->addWidget(m_turnOff);
    buttons->addStretch(1);
    contentLayout()->addLayout(buttons);

    // The keyboard walks the form from top to bottom, whatever order the controls were made in.
    QWidget* previous = m_enabled;
    // Each setTabOrder call places one widget directly after another, so the chain has to be
    // linked pair by pair from the first control to the last.
    for (QWidget* next : std::initializer_list<QWidget*>{m_time, m_quietStart, m_quietEnd}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QCheckBox* box : m_days) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, m_save);
    setTabOrder(m_save, m_turnOff);

    connect(m_save, &QPushButton::clicked, this, &RemindersCard::saveReminders);
    connect(m_turnOff, &QPushButton::clicked, this, &RemindersCard::turnRemindersOff);
    // "Turn reminders off" is never disabled: while busy the runner drops it.
    auto busy = [this] { m_save->setEnabled(!m_model.busy()); };
    connect(&model, &AppModel::busyChanged, this, busy);
    connect(&theme, &Theme::changed, this, &RemindersCard::restyle);
    // Run once by hand, since the model may already be busy when the card is made and busyChanged
    // reports only later changes.
    busy();
    restyle();

    // Until the card first comes into view the form shows the screen's starting values.
    m_time->setText(QStringLiteral("20:30"));
    m_quietStart->setText(QStringLiteral("22:00"));
    m_quietEnd->setText(QStringLiteral("07:00"));
    for (QCheckBox* box : m_days) {
        box->setChecked(true);
    }
    // Without a timer there is only the running scheduler; with one, the caption waits for the
    // manager's answer rather than claim either way.
    if (!m_timer) {
        showDelivery(true);
    }
    refreshDelivery();
}

void RemindersCard::refreshDelivery()
{
    if (m_timer) {
        askDelivery(QPointer<RemindersCard>(this), m_timer);
    }
}

// Static, with the card as a guarded pointer, because the card can be deleted while the answer is
// pending. The timer is not guarded and must outlive the wait.
QCoro::Task<void> RemindersCard::askDelivery(QPointer<RemindersCard> card, ReminderTimer* timer)
{
    const bool manager = co_await timer->available();
    if (card) {
        card->showDelivery(!manager);
    }
}

// Sets the whole text each time, so repeated answers never stack the extra sentence.
void RemindersCard::showDelivery(bool whileRunning)
{
    m_caption->setText(whileRunning ? captionText + whileRunningText : captionText);
}

// Gives an empty string outside 1 to 7: dayLabel(7) is "Sat", dayLabel(0) and dayLabel(8) are
// empty.
QString RemindersCard::dayLabel(int day)
{
    return day >= 1 && day <= 7 ? QString::fromLatin1(dayLabels[day - 1]) : QString();
}

// Returns null for a day outside 1 to 7, so a caller with an unchecked number has to test the
// result.
QCheckBox* RemindersCard::daySwitch(int day) const
{
    return day >= 1 && day <= 7 ? m_days[day - 1] : nullptr;
}

// Overwrites whatever was typed and not saved.
void RemindersCard::loadPreferences()
{
    const Preferences& p = m_model.preferences();
    m_enabled->setChecked(p.reminderEnabled);
    m_time->setText(p.reminderTime);
    m_quietStart->setText(p.quietStart);
    m_quietEnd->setText(p.quietEnd);
    // Every box is set, not just the listed ones, so ticks from an earlier visit are cleared. With
    // stored days 2 and 4, only Monday and Wednesday end up ticked.
    for (int day = 1; day <= 7; ++day) {
        m_days[day - 1]->setChecked(std::find(p.reminderDays.begin(), p.reminderDays.end(), day) !=
                                    p.reminderDays.end());
    }
}

void RemindersCard::showEvent(QShowEvent* event)
{
    Card::showEvent(event);
    // Restoring a minimised window is no new visit: the edits stay.
    if (!event->spontaneous()) {
        loadPreferences();
        refreshDelivery();
    }
}

// restyle() sets fonts on the child labels and not on the card itself, so handling a font change
// here does not trigger another one for the card.
void RemindersCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        restyle();
    }
}

void RemindersCard::restyle()
{
    m_heading->setFont(Typography::font(TextStyle::Title2, this));
    m_caption->setFont(Typography::font(TextStyle::Caption, this));
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, m_theme.secondary());
    m_caption->setPalette(captionPalette);
}

// Copies the controls without checking them; save() validates the times. The set keeps the days in
// ascending order, and no ticked box gives an empty set.
RemindersCard::Form RemindersCard::form() const
{
    Form f;
    f.enabled = m_enabled->isChecked();
    f.time = m_time->text();
    f.quietStart = m_quietStart->text();
    f.quietEnd = m_quietEnd->text();
    for (int day = 1; day <= 7; ++day) {
        if (m_days[day - 1]->isChecked()) {
            f.days.insert(day);
        }
    }
    return f;
}

void RemindersCard::saveReminders()
{
    // What the form holds at the tap is what is applied, whatever is typed during the wait.
    m_model.run([card = QPointer<RemindersCard>(this), model = &m_model, centre = &m_centre, timer = m_timer,
                 f = form()] { return save(card, model, centre, timer, f); });
}

// Takes no snapshot of the form: turnOff() starts from the stored preferences, so unsaved edits
// are neither applied nor stored.
void RemindersCard::turnRemindersOff()
{
    m_model.run([card = QPointer<RemindersCard>(this), model = &m_model, centre = &m_centre,
                 timer = m_timer] { return turnOff(card, model, centre, timer); });
}

// Validates, schedules, then stores, in that order. A malformed time throws before anything has
// been scheduled or changed. The parameters are taken by value, so the coroutine keeps its own
// form for the whole wait.
QCoro::Task<void> RemindersCard::save(QPointer<RemindersCard> card, AppModel* model,
                                      NotificationCentre* centre, ReminderTimer* timer, Form form)
{
    // Anchored as a whole: "$" alone would also match before a final line feed.
    static const QRegularExpression hhmm(
        QRegularExpression::anchoredPattern("([01][0-9]|2[0-3]):[0-5][0-9]"));
    // All three times are checked even when the switch is off. "07:30" passes, while "7:30" and
    // "24:00" are refused.
    for (const QString& text : {form.time, form.quietStart, form.quietEnd}) {
        if (!hhmm.match(text).hasMatch()) {
            throw VeskaError("Use 24-hour HH:mm times.");
        }
    }
    // Works on a copy, so the model's preferences stay as they were while scheduling is still
    // under way.
    Preferences copy = model->preferences();
    copy.reminderEnabled = form.enabled;
    copy.reminderTime = form.time;
    copy.quietStart = form.quietStart;
    copy.quietEnd = form.quietEnd;
    copy.reminderDays.assign(form.days.begin(), form.days.end());
    const std::vector<qint64> days = copy.reminderDays;

    try {
        // Only a ReminderScheduleError switches the stored reminder off. Any other exception
        // leaves this function with the preferences untouched.
        co_await Reminders::apply(copy, *centre, timer);
    } catch (const ReminderScheduleError&) {
        // Nothing is scheduled any more, so the stored switch must not say otherwise.
        model->updatePreferences([](Preferences& p) { p.reminderEnabled = false; });
        // A failed write is only logged, so that it cannot replace the scheduling error. The inner
        // handler has ended by the time of the bare throw below, which therefore passes on the
        // ReminderScheduleError.
        try {
            model->savePreferences();
        } catch (const std::exception& e) {
            qCWarning(lcSettings) << "The reminder switch could not be stored as off:" << e.what();
        }
        if (card) {
            card->m_enabled->setChecked(false);
        }
        throw;
    }
    // Only the reminder fields: whatever else changed during the wait (a theme, a sign-in) stays.
    model->updatePreferences([&](Preferences& p) {
        p.reminderEnabled = form.enabled;
        p.reminderTime = form.time;
        p.quietStart = form.quietStart;
        p.quietEnd = form.quietEnd;
        p.reminderDays = days;
    });
    // If this throws, the new values stay in the model's memory and the success message is not
    // set.
    model->savePreferences();
    model->setMessage(QStringLiteral("Reminder settings saved."));
}

// Checks no times and reads no field, so a half-typed time cannot stop the reminders from being
// turned off. If apply() throws, the stored switch and the one on the card both stay as they were.
QCoro::Task<void> RemindersCard::turnOff(QPointer<RemindersCard> card, AppModel* model,
                                         NotificationCentre* centre, ReminderTimer* timer)
{
    Preferences copy = model->preferences();
    copy.reminderEnabled = false;
    co_await Reminders::apply(copy, *centre, timer);
    model->updatePreferences([](Preferences& p) { p.reminderEnabled = false; });
    if (card) {
        // The other fields keep what they show, unsaved.
        card->m_enabled->setChecked(false);
    }
    model->savePreferences();
}

} // namespace veska
