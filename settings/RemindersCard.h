#pragma once

#include "design/Card.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <set>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veska {

class AppModel;
class NotificationCentre;
class ReminderTimer;
class Theme;

/// The "Gentle reminders" card of the settings screen: a form over the stored reminder settings that
/// applies them through `Reminders::apply` before storing them, and a button that turns them off. The
/// form is an edited copy: it is filled from the stored settings each time the card comes into view
/// (not when its window is merely restored) and stores nothing until a button is used. Both actions run
/// in the model's guarded runner; neither is refused while a practice plays. Where the session's
/// service manager answers, the reminders are also installed as its timer and come while the
/// application is closed; elsewhere the caption says that they appear only while it runs.
class RemindersCard : public Card {
    Q_OBJECT

public:
    /// `centre` is where reminders are scheduled, `timer` (may be null) the service manager's timer;
    /// both must outlive every action the card starts.
    RemindersCard(AppModel& model, NotificationCentre& centre, Theme& theme, ReminderTimer* timer = nullptr,
                  QWidget* parent = nullptr);

    /// Fills the form from the stored settings.
    void loadPreferences();
    /// "Save reminder": checks the three times, applies the form, then stores its reminder fields.
    void saveReminders();
    /// "Turn reminders off": applies the stored settings with the switch off, then stores the switch.
    void turnRemindersOff();

    QCheckBox* enabledSwitch() const { return m_enabled; }
    QLineEdit* timeField() const { return m_time; }
    QLineEdit* quietStartField() const { return m_quietStart; }
    QLineEdit* quietEndField() const { return m_quietEnd; }
    /// The switch of a weekday, 1 = Sunday … 7 = Saturday.
    QCheckBox* daySwitch(int day) const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* turnOffButton() const { return m_turnOff; }
    QLabel* caption() const { return m_caption; }

    /// Asks again whether a service manager answers and says in the caption how reminders come.
    void refreshDelivery();

    /// The labels of the weekday switches, 1 = "Sun" … 7 = "Sat".
    static QString dayLabel(int day);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Form {
        bool enabled = false;
        QString time;
        QString quietStart;
        QString quietEnd;
        std::set<int> days;
    };

    Form form() const;
    void restyle();
    void showDelivery(bool whileRunning);
    static QCoro::Task<void> save(QPointer<RemindersCard> card, AppModel* model, NotificationCentre* centre,
                                  ReminderTimer* timer, Form form);
    static QCoro::Task<void> turnOff(QPointer<RemindersCard> card, AppModel* model,
                                     NotificationCentre* centre, ReminderTimer* timer);
    static QCoro::Task<void> askDelivery(QPointer<RemindersCard> card, ReminderTimer* timer);

    AppModel& m_model;
    NotificationCentre& m_centre;
    ReminderTimer* m_timer;
    Theme& m_theme;
    QLabel* m_heading;
    QCheckBox* m_enabled;
    QLineEdit* m_time;
    QLineEdit* m_quietStart;
    QLineEdit* m_quietEnd;
    QCheckBox* m_days[7];
    QLabel* m_caption;
    QPushButton* m_save;
    QPushButton* m_turnOff;
};

} // namespace veska
