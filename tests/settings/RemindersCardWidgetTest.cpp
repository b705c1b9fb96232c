// SPDX-License-Identifier: GPL-3.0-or-later
// The "Gentle reminders" card over a fake notification centre: never the desktop's, which would show
// notifications in the person's own session.

#include "settings/RemindersCard.h"

#include "core/Codec.h"
#include "core/ReminderTimer.h"
#include "design/Theme.h"
#include "design/WidgetFixture.h"
#include "support/FakeNotificationCentre.h"
#include "support/FakeUserManager.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace veska::test {
namespace {

// Holds a visible card over a model with its own folder. click() carries an action through to its
// end and stored() reads the file back, so a test can compare what the card shows, what the model
// says and what was written.
class ReminderCardFixture : public ::testing::Test {
protected:
    ReminderCardFixture() : card(*model, centre, theme)
    {
        card.resize(520, 480);
        card.show();
        settle();
    }

    // Runs the event loop for about `ms` milliseconds; with 0 it just lets the events already
    // waiting through.
    static void settle(int ms = 0)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    /// Clicks and waits until the runner is free again.
    void click(QPushButton* button)
    {
        // Cleared first, so a message read afterwards comes from this click and an empty one means
        // that nothing was said.
        model->setMessage(QString());
        button->click();
        QElapsedTimer timer;
        timer.start();
        // Runs at least once before `busy` is read, so work that is started through the event loop
        // can get going. The five-second cap turns a hang into a failure.
        do {
            settle(5);
        } while (model->busy() && timer.elapsed() < 5000);
        // In a helper this ASSERT returns only from the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_FALSE(model->busy());
    }

    // Changes the form only; nothing is stored until a save. Days run from 1 for Sunday to 7 for
    // Saturday, and those not listed are switched off.
    void fill(const QString& time, const QString& quietStart, const QString& quietEnd,
              std::initializer_list<int> days)
    {
        card.timeField()->setText(time);
        card.quietStartField()->setText(quietStart);
        card.quietEndField()->setText(quietEnd);
        for (int day = 1; day <= 7; ++day) {
            card.daySwitch(day)->setChecked(std::find(days.begin(), days.end(), day) != days.end());
        }
    }

    /// The preferences as a new start would read them.
    Preferences stored() const
    {
        // Reads the file and not the model, so a change that was never written shows up. An empty
        // read gives the defaults.
        const QByteArray bytes = readFile(model.root() + QStringLiteral("/preferences.json"));
        return bytes.isEmpty() ? Preferences::defaults() : Codec::decode<Preferences>(bytes);
    }

    /// Stores reminders on for Monday at 08:30, through the card.
    void storeMondayMorning()
    {
        // Leaves the switch on and one reminder pending, for day 2. Several tests build on exactly
        // that state.
        card.enabledSwitch()->setChecked(true);
        fill(QStringLiteral("08:30"), QStringLiteral("22:00"), QStringLiteral("07:00"), {2});
        click(card.saveButton());
        ASSERT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    }

    // The order matters: the card refers to the model, centre and theme, so it is declared last,
    // built after them and destroyed before them.
    WidgetModel model;
    Theme theme{QStringLiteral("Evergreen")};
    FakeNotificationCentre centre;
    RemindersCard card;
};

TEST_F(ReminderCardFixture, ShowsTheStoredSettingsEachTimeItComesIntoView)
{
    model->updatePreferences([](Preferences& p) {
        p.reminderEnabled = true;
        p.reminderTime = QStringLiteral("09:15");
        p.reminderDays = {1, 7};
    });
    // The preferences changed while the card was open, and it loads them when it is shown, so it
    // has to go out of view and come back.
    card.hide();
    card.show();
    EXPECT_TRUE(card.enabledSwitch()->isChecked());
    EXPECT_EQ(card.timeField()->text(), QStringLiteral("09:15"));
    // The quiet hours were not set above, so these are the defaults.
    EXPECT_EQ(card.quietStartField()->text(), QStringLiteral("22:00"));
    EXPECT_EQ(card.quietEndField()->text(), QStringLiteral("07:00"));
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(card.daySwitch(day)->isChecked(), day == 1 || day == 7);
        EXPECT_EQ(card.daySwitch(day)->text(), RemindersCard::dayLabel(day));
    }
    EXPECT_EQ(RemindersCard::dayLabel(1), QStringLiteral("Sun"));
    EXPECT_EQ(RemindersCard::dayLabel(7), QStringLiteral("Sat"));

    // Typing is only a form until the next visit.
    card.timeField()->setText(QStringLiteral("10:00"));
    // Text typed but not saved must not reach the model, and the next show replaces it with the
    // stored time.
    EXPECT_EQ(model->preferences().reminderTime, QStringLiteral("09:15"));
    card.hide();
    card.show();
    EXPECT_EQ(card.timeField()->text(), QStringLiteral("09:15"));
}

TEST_F(ReminderCardFixture, DaysChosenOutOfOrderAreStoredAscending)
{
    card.enabledSwitch()->setChecked(true);
    fill(QStringLiteral("08:30"), QStringLiteral("22:00"), QStringLiteral("07:00"), {});
    // Clicked as 6, 2, 4 but stored as 2, 4, 6: the order comes from the days, not from the
    // clicks.
    for (int day : {6, 2, 4}) {
        card.daySwitch(day)->click();
    }
    click(card.saveButton());

    EXPECT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    EXPECT_EQ(stored().reminderDays, (std::vector<qint64>{2, 4, 6}));
    EXPECT_TRUE(stored().reminderEnabled);
    EXPECT_EQ(stored().reminderTime, QStringLiteral("08:30"));
    // One reminder per chosen day, with the day's number at the end of its id.
    EXPECT_EQ(centre.pendingIds(),
              (QStringList{QStringLiteral("veska-reminder-2"), QStringLiteral("veska-reminder-4"),
                           QStringLiteral("veska-reminder-6")}));
}

TEST_F(ReminderCardFixture, TimesThatAreNotTwoDigitHoursAndMinutesAreRefusedInEveryField)
{
    // One-digit hour, hour and minute out of range, stray spaces, a final newline, nothing, and
    // the wrong separator. The newline matters because `$` in a regular expression also matches
    // just before one, so a pattern ending that way would accept it.
    const char* refused[] = {"8:30", "24:00", "12:60", " 08:30", "08:30 ", "08:30\n", "", "08.30"};
    for (int field = 0; field < 3; ++field) {
        for (const char* text : refused) {
            SCOPED_TRACE(std::to_string(field) + " \"" + text + "\"");
            // On for the first and third field and off for the second, so times are checked even
            // when reminders are being switched off.
            card.enabledSwitch()->setChecked(field % 2 == 0);
            // Puts good values back in all three fields, so the one edited below is the only bad
            // one.
            fill(QStringLiteral("12:00"), QStringLiteral("22:00"), QStringLiteral("07:00"), {2});
            QLineEdit* edited[] = {card.timeField(), card.quietStartField(), card.quietEndField()};
            edited[field]->setText(QString::fromUtf8(text));
            click(card.saveButton());
            EXPECT_EQ(model->message(), QStringLiteral("Use 24-hour HH:mm times."));
            // The refusal comes before the centre is touched, and the rejected text stays in its
            // field to be corrected.
            EXPECT_TRUE(centre.calls().empty());
            EXPECT_EQ(edited[field]->text(), QString::fromUtf8(text));
        }
    }
    // Holds if no file was written, and also if there is one with reminders off.
    EXPECT_FALSE(QFile::exists(model.root() + QStringLiteral("/preferences.json")) &&
                 stored().reminderEnabled);

    card.enabledSwitch()->setChecked(true);
    // The outermost times, 23:59 and 00:00, are valid. They make quiet hours of one minute up to
    // midnight, and 12:00 lies outside them.
    fill(QStringLiteral("12:00"), QStringLiteral("23:59"), QStringLiteral("00:00"), {3});
    click(card.saveButton());
    EXPECT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    EXPECT_EQ(stored().quietStart, QStringLiteral("23:59"));
}

TEST_F(ReminderCardFixture, SavingWithTheSwitchOffRemovesEveryReminderAndStoresIt)
{
    storeMondayMorning();
    // Acts as a reminder already shown, so the save has to clear delivered notifications as well
    // as pending ones.
    centre.preloadDelivered({QStringLiteral("veska-reminder-2")});
    card.enabledSwitch()->setChecked(false);
    // The rest of the form is stored even though the switch is off, as the last line checks.
    card.timeField()->setText(QStringLiteral("18:45"));
    click(card.saveButton());

    EXPECT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    EXPECT_TRUE(centre.pending().empty());
    EXPECT_TRUE(centre.delivered().isEmpty());
    EXPECT_FALSE(stored().reminderEnabled);
    EXPECT_EQ(stored().reminderTime, QStringLiteral("18:45"));
}

TEST_F(ReminderCardFixture, NoDayWithTheSwitchOnIsRefusedAndTheStoredSettingsStay)
{
    storeMondayMorning();
    const Preferences before = stored();
    // The switch is still on from the first save, so leaving out every day is what makes this form
    // invalid.
    fill(QStringLiteral("09:00"), QStringLiteral("22:00"), QStringLiteral("07:00"), {});
    click(card.saveButton());

    EXPECT_EQ(model->message(), QStringLiteral("Choose a day and a time outside quiet hours."));
    EXPECT_EQ(stored().reminderTime, before.reminderTime);
    EXPECT_EQ(stored().reminderDays, before.reminderDays);
    // The refused save leaves the earlier reminder scheduled, matching the settings still stored.
    EXPECT_EQ(centre.pendingIds(), QStringList{QStringLiteral("veska-reminder-2")});
    EXPECT_EQ(card.timeField()->text(), QStringLiteral("09:00"));
}

TEST_F(ReminderCardFixture, TurningOffKeepsTheStoredTimeAndShowsTheSwitchOff)
{
    storeMondayMorning();
    // Marks where the calls from the first save end, so the last check sees only those made by
    // turning off.
    const std::size_t before = centre.calls().size();
    // Typed but not saved. Turning off writes only the switch, so the file keeps 08:30 while the
    // field keeps 19:00.
    card.timeField()->setText(QStringLiteral("19:00"));
    click(card.turnOffButton());

    // click() emptied the message, and turning off adds none.
    EXPECT_EQ(model->message(), QString());
    EXPECT_FALSE(card.enabledSwitch()->isChecked());
    EXPECT_EQ(card.timeField()->text(), QStringLiteral("19:00"));
    EXPECT_FALSE(stored().reminderEnabled);
    EXPECT_EQ(stored().reminderTime, QStringLiteral("08:30"));
    EXPECT_TRUE(centre.pending().empty());
    EXPECT_EQ(centre.callNames().mid(int(before)),
              (QStringList{QStringLiteral("removePending"), QStringLiteral("removeDelivered")}));
}

TEST_F(ReminderCardFixture, AFailedAddStoresTheSwitchOffAndSaysTheCentresText)
{
    storeMondayMorning();
    centre.failAdd = 3; // the first save made one add; this one fails on its second
    centre.addErrorText = QStringLiteral("The notification service is not answering.");
    fill(QStringLiteral("08:30"), QStringLiteral("22:00"), QStringLiteral("07:00"), {2, 4});
    click(card.saveButton());

    EXPECT_EQ(model->message(), QStringLiteral("The notification service is not answering."));
    // The add for day 2 had worked before the one for day 4 failed, so it must be taken back: the
    // result is no reminders, not half of them.
    EXPECT_TRUE(centre.pending().empty());
    EXPECT_FALSE(stored().reminderEnabled);
    EXPECT_FALSE(model->preferences().reminderEnabled);
    // Only the switch is stored after a failure; the new days 2 and 4 are not, so the file still
    // holds the earlier day.
    EXPECT_EQ(stored().reminderDays, std::vector<qint64>{2});
    EXPECT_FALSE(card.enabledSwitch()->isChecked());
}

TEST_F(ReminderCardFixture, AThemeChosenDuringTheWaitSurvivesTheSave)
{
    centre.addDelayMs = 150;
    card.enabledSwitch()->setChecked(true);
    fill(QStringLiteral("08:30"), QStringLiteral("22:00"), QStringLiteral("07:00"), {2, 3});
    model->setMessage(QString());
    // Pressed directly, because click() would wait for the save to end. The 20 ms pause is well
    // inside the 150 ms delay, so the save is still running when the theme changes.
    card.saveButton()->click();
    settle(20);
    ASSERT_TRUE(model->busy());
    EXPECT_FALSE(card.saveButton()->isEnabled());
    EXPECT_TRUE(card.turnOffButton()->isEnabled());
    // The save must put its own fields into the preferences as they are when it finishes. Writing
    // back a copy taken at the start would undo this theme.
    model.setTheme(QStringLiteral("Ivory"));
    // Clicks meanwhile are dropped by the runner.
    card.turnOffButton()->click();
    // The button is disabled, so this press does nothing; the call is here to wait until the first
    // save is done.
    click(card.saveButton());

    EXPECT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    EXPECT_TRUE(card.saveButton()->isEnabled());
    EXPECT_EQ(model->preferences().theme, QStringLiteral("Ivory"));
    EXPECT_EQ(stored().theme, QStringLiteral("Ivory"));
    EXPECT_TRUE(stored().reminderEnabled);
    EXPECT_EQ(stored().reminderDays, (std::vector<qint64>{2, 3}));
}

TEST_F(ReminderCardFixture, EveryControlHasANameAndIsReachedByTheKeyboard)
{
    const QList<QWidget*> controls = card.findChildren<QWidget*>();
    int focusable = 0;
    for (QWidget* w : controls) {
        if (w->focusPolicy() & Qt::TabFocus) {
            ++focusable;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        }
    }
    // The switch, three time fields, seven days and two buttons: 13 in all.
    EXPECT_EQ(focusable, 1 + 3 + 7 + 2);
    // A screen reader gets the full name of the day, while the switch itself shows a short label
    // such as "Sun".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card.daySwitch(4))->text(QAccessible::Name),
              QStringLiteral("Wednesday"));
    // A filled time field still shows what it is: a label of its own, tied to it.
    for (const char* name : {"reminderTimeField", "quietStartField", "quietEndField"}) {
        const auto* label = card.findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Label"));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->buddy()->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(label->text(), label->buddy()->accessibleName());
    }

    // Tab walks the form top to bottom and ends on the two buttons.
    card.enabledSwitch()->setFocus();
    QWidget* w = card.enabledSwitch();
    QStringList order;
    // Twelve steps reach the other twelve controls: time fields at 0 to 2, days at 3 to 9 and the
    // buttons at 10 and 11.
    for (int i = 0; i < 12; ++i) {
        w = w->nextInFocusChain();
        // The focus chain also holds widgets that Tab passes over, such as labels, so they are
        // skipped. It is a ring, so the loop always finds a next control.
        while (!(w->focusPolicy() & Qt::TabFocus)) {
            w = w->nextInFocusChain();
        }
        order.append(w->objectName());
    }
    EXPECT_EQ(order.first(), QStringLiteral("reminderTimeField"));
    EXPECT_EQ(order.at(10), QStringLiteral("saveReminderButton"));
    EXPECT_EQ(order.at(11), QStringLiteral("turnRemindersOffButton"));
}

const QString partCaption =
    QStringLiteral("Equal quiet-hour times disable quiet hours. Reminders inside quiet "
                   "hours are skipped. Do Not Disturb and notification settings can "
                   "suppress delivery.");
// Begins with a space because it is appended directly to the text above.
const QString whileRunning = QStringLiteral(" Reminders appear while Orlenby is running.");

// The card with a reminder timer whose service manager the test controls.
class ReminderCardWithTimer : public ReminderCardFixture {
protected:
    // Makes a second card beside the fixture's. Set up the manager first: the card asks it when
    // shown, and the short wait lets the answer reach the caption.
    RemindersCard* makeCard()
    {
        m_card = std::make_unique<RemindersCard>(*model, centre, theme, &timer);
        m_card->resize(520, 480);
        m_card->show();
        settle(10);
        return m_card.get();
    }

    TempDir units;
    FakeUserManager manager;
    ReminderTimer timer{units.path(), QStringLiteral("/usr/bin/orlenby"), manager};
    // Declared after the timer it uses, so it is destroyed first.
    std::unique_ptr<RemindersCard> m_card;
};

TEST_F(ReminderCardWithTimer, TheCaptionSaysRemindersComeOnlyWhileRunningWhereNoManagerAnswers)
{
    EXPECT_EQ(card.caption()->text(), partCaption + whileRunning); // no timer at all

    // Set before makeCard(), so the card's first question is already answered.
    manager.answers = true;
    RemindersCard* withManager = makeCard();
    EXPECT_EQ(withManager->caption()->text(), partCaption);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    ASSERT_TRUE(
        render(*withManager, QSize(520, 420)).save(folder + QStringLiteral("/reminders-card-timer.png")));

    // A later visit asks again: the manager went away meanwhile.
    manager.answers = false;
    withManager->hide();
    withManager->show();
    settle(10);
    EXPECT_EQ(withManager->caption()->text(), partCaption + whileRunning);
}

TEST_F(ReminderCardWithTimer, AManagerThatRefusesTheTimerStoresTheSwitchOffAndSaysItsSentence)
{
    RemindersCard* shown = makeCard();
    // Makes the manager fail at its start step, after which nothing may be left half done.
    manager.refuse = QStringLiteral("start");
    shown->enabledSwitch()->setChecked(true);
    // The fields are filled by hand because fill() works on the fixture's own card. The days stay
    // as the card loaded them.
    shown->timeField()->setText(QStringLiteral("08:30"));
    shown->quietStartField()->setText(QStringLiteral("22:00"));
    shown->quietEndField()->setText(QStringLiteral("07:00"));
    // Works for this card too, since both share the model whose busy flag and message click()
    // uses.
    click(shown->saveButton());

    EXPECT_EQ(model->message(), manager.refusal);
    EXPECT_FALSE(stored().reminderEnabled);
    EXPECT_FALSE(shown->enabledSwitch()->isChecked());
    // Neither the timer nor a pending reminder survives the refusal, which agrees with the switch
    // being stored as off.
    EXPECT_FALSE(timer.installed());
    EXPECT_TRUE(centre.pending().empty());

    // Once the manager takes it, the same save installs the timer.
    manager.refuse.reset();
    // The failure turned the switch off, so it has to be turned on again before the second save.
    shown->enabledSwitch()->setChecked(true);
    click(shown->saveButton());
    EXPECT_EQ(model->message(), QStringLiteral("Reminder settings saved."));
    EXPECT_TRUE(timer.installed());
    EXPECT_TRUE(stored().reminderEnabled);
}

TEST_F(ReminderCardFixture, ScreenshotsInEvergreenAndIvory)
{
    const QLabel* caption = card.findChild<QLabel*>(QStringLiteral("remindersCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), partCaption + whileRunning);
    // Plain text, so the caption is never read as markup.
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // Set before the cards below are made, so the pictures show a filled form.
    model->updatePreferences([](Preferences& p) {
        p.reminderEnabled = true;
        p.reminderTime = QStringLiteral("08:30");
        p.reminderDays = {2, 4, 6};
    });
    for (const QString& name : {QStringLiteral("Evergreen"), QStringLiteral("Ivory")}) {
        SCOPED_TRACE(name.toStdString());
        // Two places need the name: the model's preferences and the Theme that gives the card its
        // colours.
        model.setTheme(name);
        theme.setName(name);
        QWidget window;
        theme.styleWindow(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        // Belongs to the window, which deletes it with the layout at the end of each pass.
        auto* shown = new RemindersCard(*model, centre, theme, nullptr, &window);
        layout->addWidget(shown);
        layout->addStretch(1);
        const QImage image = render(window, QSize(560, 620));
        const QString path =
            folder + QStringLiteral("/reminders-card-") + name.toLower() + QStringLiteral(".png");
        ASSERT_TRUE(image.save(path));
        // The card's surface, not the window behind it, fills its inside.
        const Palette p = theme.palette();
        // Samples 8 pixels in from the card's right edge and 30 down from its top. With margins of
        // 24 in a 560-pixel window the card is 512 wide, so the point is (528, 54).
        EXPECT_TRUE(
            sameColour(pixel(image, shown->x() + shown->width() - 8, shown->y() + 30), p.surfaceColor));
    }
}

} // namespace
} // namespace veska::test
