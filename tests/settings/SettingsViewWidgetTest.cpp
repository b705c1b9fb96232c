// SPDX-License-Identifier: GPL-3.0-or-later
// The settings screen on a model in a throw-away folder, a player on fake sound, and the HTTPS stand-in
// of the server in-process (its certificate authority trusted through the environment only).
#include "settings/SettingsView.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "design/Navigator.h"
#include "platform/DialogFileSaver.h"
#include "settings/RemindersCard.h"
#include "settings/logic/SettingsRules.h"
#include "shell/RootView.h"
#include "support/FakeNotificationCentre.h"
#include "tests/shell/ShellWidgetFixture.h"

#include "StandinServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSslCertificate>

#include <sys/stat.h>

namespace veska::test {
namespace {

using standin::ForcedReply;
using standin::StandinServer;

const QString adaEmail = QStringLiteral("ada@example.org");
const QString adaPassword = QStringLiteral("correct horse");

// Runs the real view against the in-process server. The view pointer is replaced by each build(),
// so it must not be used between navigator.reset() and the next build().
class SettingsFixture : public ShellFixture {
protected:
    // Declared first, so that it outlives every network manager of the test.
    StandinServer server;
    FakeNotificationCentre centre;
    // The saver's callback reads this when a save is asked for, not when the saver is made.
    QString exportPath;
    QString exportOffered;
    std::unique_ptr<DialogFileSaver> saver;
    // Addresses the view asked to open are collected here, so no browser starts.
    std::vector<QUrl> opened;
    std::unique_ptr<Navigator> navigator;
    SettingsView* view = nullptr;

    void SetUp() override
    {
        server.start();
        // Filled in before the base SetUp, so that what is built from the environment there can
        // already trust the server's certificate.
        environment.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        ShellFixture::SetUp();
        exportPath = dir.path() + QStringLiteral("/export/veska-records.json");
        // The folder alone is made. The file must stay absent, because the storage failure test
        // takes its absence as proof that nothing was exported.
        QDir().mkpath(dir.path() + QStringLiteral("/export"));
        // Stands in for the save dialog: it answers at once with exportPath and notes the offered
        // name and filter as "name | filter".
        saver = std::make_unique<DialogFileSaver>(
            [this](const QString&, const QString& suggested, const QString& filter) {
                exportOffered = QFileInfo(suggested).fileName() + QStringLiteral(" | ") + filter;
                return exportPath;
            });
        build();
    }

    void TearDown() override
    {
        // The view was handed the model, the player and the theme by reference, so it goes before
        // the base fixture takes them down.
        navigator.reset();
        ShellFixture::TearDown();
    }

    // Can be called again after a test has replaced the model and the player; the new view then
    // works on the new objects.
    void build()
    {
        navigator.reset();
        SettingsView::Services services;
        services.notifications = &centre;
        services.saver = saver.get();
        // A label bearing the page's name is enough here, since these tests stay on the settings
        // screen.
        services.pages = [this](const QString& page) -> QWidget* { return new QLabel(page); };
        services.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        view = new SettingsView(*model, *player, *theme, std::move(services));
        navigator = std::make_unique<Navigator>();
        navigator->setRoot(view);
        navigator->resize(760, 900);
        // The window has to be shown, because isVisible() is false for every child of a hidden
        // window.
        navigator->show();
        settle();
    }

    QString address() const { return QString::fromStdString(server.rootUrl()); }

    template <class T> T* find(const char* name) const
    {
        // A missing widget is reported by name, but the failure does not stop the test and the
        // null pointer is still returned.
        T* widget = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }

    /// Clicks and waits until the runner is free again.
    void click(QPushButton* target)
    {
        // Emptied first, so that a sentence found afterwards comes from this click and not from an
        // earlier step.
        model->setMessage(QString());
        target->click();
        waitIdle();
    }
    void waitIdle()
    {
        QElapsedTimer timer;
        timer.start();
        // Events are processed once before busy() is first asked, which gives work that starts
        // from the event loop a chance to begin. The ten-second limit turns a hanging request into
        // a failure instead of an endless test.
        do {
            settle(5);
        } while (model->busy() && timer.elapsed() < 10000);
        ASSERT_FALSE(model->busy());
    }

    // Goes through the field and the button, so the text gets the same trimming and checking as
    // typed input.
    void saveServer(const QString& text)
    {
        field("serverField")->setText(text);
        click(button("saveServerButton"));
    }

    void signIn(const QString& email, const QString& password)
    {
        field("emailField")->setText(email);
        field("passwordField")->setText(password);
        click(button("signInButton"));
    }

    // The account is made on the server directly, so the "register" count stays at 0. The address
    // must be saved before signing in, as the login needs a server to go to. A failed ASSERT here
    // leaves this helper only; the calling test runs on.
    void signUpAda()
    {
        server.createAccount(adaEmail.toStdString(), adaPassword.toStdString(), "Ada Lovelace");
        saveServer(address());
        signIn(adaEmail, adaPassword);
        ASSERT_TRUE(model->signedIn()) << model->message().toStdString();
    }

    // Raw bytes from disk: comparing them shows that nothing was stored, which the preferences in
    // memory could not prove.
    QByteArray preferencesFile() const
    {
        return readFile(environment.storageRoot + QStringLiteral("/preferences.json"));
    }

    // Paused at once, but still loaded. The guard asks whether a practice is loaded, not whether
    // it is playing, so this is enough to trigger it.
    void loadPractice()
    {
        ASSERT_FALSE(model->practices().empty());
        QCoro::waitFor(player->start(model->practices().front()));
        player->pause();
        ASSERT_TRUE(player->practice().has_value());
    }
};

TEST_F(SettingsFixture, ShowsTheSixCardsInOrderWithTheirHeadings)
{
    EXPECT_EQ(view->title(), QStringLiteral("Comfort comes first."));
    EXPECT_EQ(view->subtitle(), QStringLiteral("Your space"));
    const char* cards[] = {"appearanceCard", "comfortCard", "accountCard",
                           "remindersCard",  "syncCard",    "privacyCard"};
    // Starts below zero so that a first card at the very top, y = 0, still passes.
    int previous = -1;
    for (const char* name : cards) {
        SCOPED_TRACE(name);
        QWidget* card = view->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(card, nullptr);
        // Positions are taken relative to the shared column, since y() alone counts from each
        // card's own parent and could not be compared.
        const int y = card->mapTo(view->column(), QPoint(0, 0)).y();
        EXPECT_GT(y, previous);
        previous = y;
    }
    EXPECT_EQ(
        find<QLabel>("privacyText")->text(),
        QStringLiteral("Tokens are stored in the keyring. Local record files use AES-GCM with a device-only "
                       "keyring key. Synced server records are not end-to-end encrypted. An exported file "
                       "contains your private notes. Account recovery opens in your browser and requires "
                       "server email configuration."));
    EXPECT_EQ(
        find<QLabel>("syncFootnote")->text(),
        QStringLiteral("Switching off stops future uploads/downloads on this device. Existing server copies "
                       "remain; favourites and routines keep syncing. Changes apply to the next sync."));
}

TEST_F(SettingsFixture, EveryControlHasAnAccessibleNameAndPasswordsAreHidden)
{
    for (QWidget* w : view->findChildren<QWidget*>()) {
        // isVisibleTo(view) leaves out controls that are hidden inside the view, such as the lines
        // for the other sign-in state. Scroll bars may take focus but are no controls of this
        // screen.
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QScrollBar*>(w) || !w->isVisibleTo(view)) {
            continue;
        }
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QString name = w->accessibleName();
            const QString text =
                qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString();
            // A button may rely on its text. For fields and pickers the text stays empty here, so
            // they need an accessible name of their own.
            EXPECT_FALSE(name.isEmpty() && text.isEmpty());
        }
    }
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("deletePasswordField")->echoMode(), QLineEdit::Password);
}

TEST_F(SettingsFixture, WithAPracticeLoadedAccountServerAndRecordChangesAreRefused)
{
    // Signing in and saving the note come before the practice is loaded, because the server and
    // sign-in steps would be refused afterwards.
    signUpAda();
    model->save(RecordKind::journal, Payload{{QStringLiteral("note"), JSONValue("kept")}}, AppModel::newID());
    loadPractice();
    const QByteArray before = preferencesFile();
    const size_t records = model->records().size();

    saveServer(QStringLiteral("https://elsewhere.example"));
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    click(button("signOutButton"));
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    // The password is filled in so that the refusal can be put down to the practice and not to an
    // empty field.
    field("deletePasswordField")->setText(adaPassword);
    model->setMessage(QString());
    // Called directly, without the dialog, to show that the confirmed deletion has its own guard.
    // The message is emptied by hand because click() is not involved.
    view->confirmDeleteAccount();
    waitIdle();
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    model->setMessage(QString());
    view->clearLocalRecords();
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    EXPECT_TRUE(model->signedIn());
    // Counts of 0 show that the refusal comes before any request is sent, not after the server has
    // answered.
    EXPECT_EQ(server.requestCount("logout"), 0u);
    EXPECT_EQ(server.requestCount("delete-account"), 0u);
    EXPECT_EQ(model->records().size(), records);
    EXPECT_EQ(preferencesFile(), before);

    // The guest actions too, and the catalog refresh is not refused.
    QCoro::waitFor(model->signOut());
    // The sign-out above went straight to the model, past the guard on the view's button. This
    // lets the view change to the guest lines while the practice stays loaded.
    settle();
    // Signing in Ada has already made login requests, so the count is compared with this starting
    // value and not with 0.
    const size_t logins = server.requestCount("login");
    signIn(adaEmail, adaPassword);
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    click(button("createAccountButton"));
    EXPECT_EQ(model->message(), SettingsRules::practiceLoaded);
    EXPECT_EQ(server.requestCount("login"), logins);
    EXPECT_EQ(server.requestCount("register"), 0u);
    // Counted just before the click, so one more request proves that the refresh really reached
    // the server and was not merely spared the refusal sentence.
    const size_t catalogs = server.requestCount("catalog");
    click(button("refreshCatalogButton"));
    EXPECT_NE(model->message(), SettingsRules::practiceLoaded);
    EXPECT_EQ(server.requestCount("catalog"), catalogs + 1);
}

TEST_F(SettingsFixture, SignInShowsTheAccountEmptiesThePasswordAndSyncs)
{
    signUpAda();
    EXPECT_EQ(model->message(), QStringLiteral("Sync complete."));
    // The password goes once it has been used, while the address stays in its field.
    EXPECT_TRUE(field("passwordField")->text().isEmpty());
    EXPECT_EQ(field("emailField")->text(), adaEmail);
    EXPECT_TRUE(find<QWidget>("signedInLines")->isVisible());
    EXPECT_FALSE(find<QWidget>("guestLines")->isVisible());
    EXPECT_EQ(find<QLabel>("accountName")->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(find<QLabel>("accountEmail")->text(), adaEmail);
    // The name comes from the server; plain text makes a label show any markup in it literally
    // instead of rendering it.
    EXPECT_EQ(find<QLabel>("accountName")->textFormat(), Qt::PlainText);
}

TEST_F(SettingsFixture, AFailingSyncLeavesTheUserSignedInWithItsSentence)
{
    // The steps of signUpAda() are written out here because the forced reply has to be in place
    // before the sign-in starts its sync.
    server.createAccount(adaEmail.toStdString(), adaPassword.toStdString(), "Ada Lovelace");
    saveServer(address());
    // Hits the sync and not the login: the login succeeds, then the first "items" request gets a
    // 500. The count of 1 below shows that the failed request is not repeated.
    server.forceNext("items", ForcedReply::html(500));
    signIn(adaEmail, adaPassword);
    EXPECT_TRUE(model->signedIn());
    EXPECT_TRUE(field("passwordField")->text().isEmpty());
    EXPECT_EQ(server.requestCount("items"), 1u);
    EXPECT_FALSE(model->message().isEmpty());
    EXPECT_NE(model->message(), QStringLiteral("Sync complete."));
}

TEST_F(SettingsFixture, AFailedSignInKeepsTheFieldsAndCreateAccountNeverSyncs)
{
    // No account exists for this address yet, so the sign-in is refused by a server that can be
    // reached.
    saveServer(address());
    field("nameField")->setText(QStringLiteral("Grace Hopper"));
    signIn(QStringLiteral("grace@example.org"), QStringLiteral("not the password"));
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(model->message().isEmpty());
    EXPECT_EQ(field("passwordField")->text(), QStringLiteral("not the password"));

    // Only the password is typed anew. Name and address are still there from the failed attempt,
    // so creating the account also depends on the fields having been kept.
    field("passwordField")->setText(QStringLiteral("a long enough password"));
    click(button("createAccountButton"));
    ASSERT_TRUE(model->signedIn()) << model->message().toStdString();
    // Unlike signing in, creating an account starts no sync, and the refused sign-in before it
    // started none either.
    EXPECT_EQ(server.requestCount("sync"), 0u);
    EXPECT_TRUE(field("passwordField")->text().isEmpty());
}

TEST_F(SettingsFixture, AFailingSignOutShowsTheGuestLinesAndSaysSo)
{
    signUpAda();
    // The server refuses to revoke the token, yet the device must end up signed out. Only the
    // start of the sentence is compared, as the reason after it depends on the failure.
    server.forceNext("logout", ForcedReply::html(500));
    click(button("signOutButton"));
    EXPECT_FALSE(model->signedIn());
    EXPECT_TRUE(find<QWidget>("guestLines")->isVisible());
    EXPECT_TRUE(
        model->message().startsWith(QStringLiteral("Signed out locally. Server token revocation failed: ")))
        << model->message().toStdString();
}

TEST_F(SettingsFixture, DeletingNeedsAnyCharacterAndAClosedDialogChangesNothing)
{
    signUpAda();
    QPushButton* remove = button("deleteAccountButton");
    EXPECT_FALSE(remove->isEnabled());
    // A single space is enough: the field is not trimmed, since a blank can be part of a password.
    field("deletePasswordField")->setText(QStringLiteral(" "));
    EXPECT_TRUE(remove->isEnabled());
    field("deletePasswordField")->setText(adaPassword);
    // The click returns while the dialog is still open, which is what lets the test read its text
    // and press its buttons.
    remove->click();
    ASSERT_NE(view->deleteDialog(), nullptr);
    EXPECT_EQ(
        view->deleteDialog()->text(),
        QStringLiteral("Permanently delete this account and its synced records? Offline device copies and "
                       "backups may remain."));
    // Rejecting keeps the account and the typed password, so the second round can confirm without
    // typing it again.
    view->deleteDialog()->reject();
    settle();
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(field("deletePasswordField")->text(), adaPassword);

    remove->click();
    ASSERT_NE(view->deleteDialog(), nullptr);
    view->deleteDialog()->findChild<QPushButton*>(QStringLiteral("confirmDeleteAccountButton"))->click();
    waitIdle();
    EXPECT_FALSE(model->signedIn()) << model->message().toStdString();
    EXPECT_TRUE(field("deletePasswordField")->text().isEmpty());
    // Asked of the server itself, as being signed out locally would not prove that the account is
    // gone.
    EXPECT_FALSE(server.userId(adaEmail.toStdString()).has_value());
}

TEST_F(SettingsFixture, TheRecoveryLinkFollowsTheStoredServerOnly)
{
    QPushButton* link = button("accountLink");
    // Typing alone must not bring up the link; it is built from the stored address, and none is
    // stored yet.
    field("serverField")->setText(QStringLiteral("https://h/x/"));
    EXPECT_FALSE(link->isVisible());
    click(button("saveServerButton"));
    EXPECT_EQ(model->preferences().server, QStringLiteral("https://h/x"));
    EXPECT_TRUE(link->isVisible());
    link->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://h/x/web/account.php"));

    // A refused address: the sentence, the field as typed, nothing stored.
    const QByteArray before = preferencesFile();
    saveServer(QStringLiteral("https://h/x/api"));
    EXPECT_EQ(model->message(),
              QStringLiteral("Use the HTTPS installation root, without /web, /api, credentials or a query."));
    EXPECT_EQ(field("serverField")->text(), QStringLiteral("https://h/x/api"));
    EXPECT_EQ(preferencesFile(), before);
}

TEST_F(SettingsFixture, SavingTheSameAddressAgainKeepsTheUserSignedIn)
{
    signUpAda();
    // Spaces and the closing slash are taken off before the comparison, so this counts as the
    // address already stored and the session is kept. An emptied field does count as a change and
    // signs the user out.
    saveServer(QStringLiteral("  ") + address() + QStringLiteral("/ "));
    EXPECT_TRUE(model->signedIn()) << model->message().toStdString();
    saveServer(QString());
    EXPECT_FALSE(model->signedIn());
    EXPECT_TRUE(model->preferences().server.isEmpty());
}

TEST_F(SettingsFixture, ComfortStartsAtItsDefaultsAndOneChangeWritesOnlyItsKey)
{
    // No map exists until the first change, so the values checked below are the readers' defaults
    // and not stored entries.
    EXPECT_FALSE(model->preferences().comfort.has_value());
    for (const char* name : {"startSilentSwitch", "noTonesSwitch", "eyesOpenSwitch", "sleepModeSwitch"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
    }
    EXPECT_EQ(find<QComboBox>("pacePicker")->currentText(), QStringLiteral("10 seconds"));
    EXPECT_TRUE(box("privateSyncSwitch")->isChecked());
    // Filling the controls saved nothing.
    EXPECT_TRUE(model->message().isEmpty());

    box("eyesOpenSwitch")->click();
    const Preferences stored = Codec::decode<Preferences>(preferencesFile());
    ASSERT_TRUE(stored.comfort.has_value());
    // The whole map is compared, so a click that also wrote the defaults of the other switches
    // would fail here.
    EXPECT_EQ(*stored.comfort, (Payload{{ComfortKey::eyesOpen, JSONValue(true)}}));

    QComboBox* pace = find<QComboBox>("pacePicker");
    pace->setCurrentIndex(2);
    // Qt emits activated() for a choice made by the user and not for setCurrentIndex(), so the
    // test emits it itself. Entry 2 is the one for 12 seconds.
    Q_EMIT pace->activated(2);
    EXPECT_EQ(Codec::decode<Preferences>(preferencesFile()).comfort->at(ComfortKey::pace), JSONValue(12.0));

    // A stored text that is no number, and "nan", select nothing and fail nothing.
    for (const char* odd : {"x", "nan"}) {
        // The map can be dereferenced because the eyes-open click above created it. The change
        // goes through the model, so this also checks that the picker follows changes made
        // elsewhere.
        model->updatePreferences([&](Preferences& p) { (*p.comfort)[ComfortKey::pace] = JSONValue(odd); });
        EXPECT_EQ(pace->currentIndex(), -1) << odd;
    }
    // The box was on since the click above. The text "true" is not the JSON boolean, so the box
    // has to go off.
    model->updatePreferences([](Preferences& p) { (*p.comfort)[ComfortKey::eyesOpen] = JSONValue("true"); });
    EXPECT_FALSE(box("eyesOpenSwitch")->isChecked());
}

TEST_F(SettingsFixture, ThemeLabelsStoreTheirValues)
{
    QComboBox* picker = find<QComboBox>("themePicker");
    // The themes whose label differs from the stored value, where mixing up the two would show.
    struct Case {
        const char* label;
        const char* stored;
    } cases[] = {{"Moonlit Tide", "Sapphire"}, {"Morning Sage", "Ivory"}, {"Dusk Bloom", "Dusk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int index = picker->findText(QString::fromLatin1(c.label));
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
        EXPECT_EQ(Codec::decode<Preferences>(preferencesFile()).theme, QString::fromLatin1(c.stored));
    }
    // Dusk was stored last and is dark. Choosing Morning Sage must then turn the running theme
    // light, not just change the file.
    EXPECT_TRUE(theme->isLight() == false);
    picker->setCurrentIndex(picker->findText(QStringLiteral("Morning Sage")));
    Q_EMIT picker->activated(picker->currentIndex());
    EXPECT_TRUE(theme->isLight());
}

TEST_F(SettingsFixture, PrivateSyncFollowsEachAccount)
{
    // Grace's account is made on the server as well, so both accounts can sign in through the same
    // form.
    server.createAccount("grace@example.org", "another long password", "Grace");
    signUpAda();
    box("privateSyncSwitch")->click();
    EXPECT_FALSE(box("privateSyncSwitch")->isChecked());
    // The choice is stored under the key of the current scope, which is why Grace's switch below
    // still shows the default, on.
    EXPECT_FALSE(model->preferences().syncsPrivate(model->scope()));

    click(button("signOutButton"));
    signIn(QStringLiteral("grace@example.org"), QStringLiteral("another long password"));
    ASSERT_TRUE(model->signedIn());
    EXPECT_TRUE(box("privateSyncSwitch")->isChecked());

    click(button("signOutButton"));
    signIn(adaEmail, adaPassword);
    ASSERT_TRUE(model->signedIn());
    // Ada's choice has survived two sign-outs and another account's session, so signing out must
    // leave the entries of each scope in place.
    EXPECT_FALSE(box("privateSyncSwitch")->isChecked());
}

TEST_F(SettingsFixture, ExportWritesTheRecordsOwnerOnlyWithTombstones)
{
    click(button("exportRecordsButton"));
    EXPECT_TRUE(model->message().isEmpty()) << model->message().toStdString();
    // Having no records is not an error: the export writes an empty JSON array.
    EXPECT_EQ(readFile(exportPath), QByteArray("[]"));
    // The dialog offers the records document's name and its JSON type.
    EXPECT_TRUE(exportOffered.startsWith(QStringLiteral("veska-records.json | JSON")) &&
                exportOffered.contains(QStringLiteral("(*.json)")))
        << exportOffered.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(exportPath).constData(), &info), 0);
    // The mask removes the file type bits. What is left, 0600, lets the owner read and write and
    // gives nobody else access, which matters for a file with private notes.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QString id = AppModel::newID();
    model->save(RecordKind::journal, Payload{{QStringLiteral("note"), JSONValue("gone")}}, id);
    // Deleting keeps the record in the list with its deleted mark, so the export has to contain it
    // too. The second export replaces the first at the same path.
    model->deleteRecord(model->records().front());
    click(button("exportRecordsButton"));
    EXPECT_TRUE(readFile(exportPath).contains("\"deleted\":true"));
    EXPECT_EQ(readFile(exportPath), Codec::encode(model->records()));
}

TEST_F(SettingsFixture, ClearingRemovesOnlyTheRecordFileAndSyncBringsThemBack)
{
    signUpAda();
    model->save(RecordKind::journal, Payload{{QStringLiteral("note"), JSONValue("on the server")}},
                AppModel::newID());
    // The note has to be on the server before the records are cleared, or there would be nothing
    // for the later sync to bring back.
    QCoro::waitFor(model->sync());
    ASSERT_EQ(model->message(), QStringLiteral("Sync complete."));
    click(button("exportRecordsButton"));
    const QByteArray exported = readFile(exportPath);
    EXPECT_TRUE(exported.contains("on the server"));

    button("clearRecordsButton")->click();
    ASSERT_NE(view->clearDialog(), nullptr);
    EXPECT_EQ(
        view->clearDialog()->text(),
        QStringLiteral("Remove this profile's local records? Synced server copies remain and may return on "
                       "sync. Export first if needed."));
    view->clearDialog()->findChild<QPushButton*>(QStringLiteral("confirmClearRecordsButton"))->click();
    // Clearing does not run on the runner, so processing events is enough and there is no busy
    // state to wait for.
    settle();
    EXPECT_TRUE(model->records().empty());
    EXPECT_TRUE(model->signedIn());

    // The note has no local copy any more, so the record found afterwards must come from the
    // server.
    QCoro::waitFor(model->sync());
    ASSERT_EQ(model->records().size(), 1u);
    EXPECT_EQ(model->records().front().payload.at(QStringLiteral("note")), JSONValue("on the server"));
}

TEST_F(SettingsFixture, InTheStorageFailureStateNothingIsWrittenOrRemoved)
{
    // Taken down in order of use: the view refers to the player and the model, and the player was
    // made on the model.
    navigator.reset();
    player.reset();
    model.reset();
    // Written while no model exists, so that the new one meets the unreadable file as it loads.
    writeFile(environment.storageRoot + QStringLiteral("/preferences.json"), "{ not json");
    model = std::make_unique<CatalogModel>(environment);
    ASSERT_TRUE(model->fatal());
    // The theme is tied to the new model here, as the one it followed before is gone.
    ThemeBinding::follow(*theme, *model);
    player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime, false));
    build();
    const QByteArray before = preferencesFile();

    box("largeTextSwitch")->click();
    // The change is visible in memory although it is not stored; the message says why, and the
    // unchanged file confirms it.
    EXPECT_TRUE(model->preferences().largeText);
    EXPECT_EQ(model->message(), QStringLiteral("Resolve the local storage error before changing settings."));
    EXPECT_EQ(preferencesFile(), before);

    click(button("exportRecordsButton"));
    EXPECT_EQ(model->message(), SettingsRules::storageUnavailable);
    // The save callback would have named a path, so the missing file shows that the export was
    // refused before anything was written.
    EXPECT_FALSE(QFile::exists(exportPath));
    model->setMessage(QString());
    view->clearLocalRecords();
    EXPECT_EQ(model->message(), SettingsRules::storageUnavailable);
}

TEST_F(SettingsFixture, TheAddressFieldRefillsOnlyOnANewVisit)
{
    saveServer(address() + QStringLiteral("/"));
    // Saving stores the address without the slash but leaves the text as typed. Hiding and showing
    // the view counts as a new visit, and then the field takes the stored form.
    EXPECT_EQ(field("serverField")->text(), address() + QStringLiteral("/"));
    view->hide();
    view->show();
    settle();
    EXPECT_EQ(field("serverField")->text(), address());
}

TEST_F(SettingsFixture, ScreenshotsSignedInAndGuestInDuskIvoryAndHindi)
{
    struct Shot {
        const char* theme;
        const char* language;
    } shots[] = {{"Dusk", "en"}, {"Ivory", "en"}, {"Evergreen", "hi"}};
    theme->styleWindow(navigator.get());
    for (const Shot& s : shots) {
        setTheme(QString::fromLatin1(s.theme));
        model->updatePreferences([&](Preferences& p) { p.language = QString::fromLatin1(s.language); });
        settle();
        // Tall enough to get the whole column into one picture instead of the part a 900-pixel
        // window shows.
        navigator->resize(760, 2600);
        settle();
        const QString suffix = QStringLiteral("%1-%2").arg(QString::fromLatin1(s.theme).toLower(),
                                                           QString::fromLatin1(s.language));
        // Checks that a picture was produced, under a name such as settings-guest-dusk-en; its
        // content is not compared with anything.
        EXPECT_FALSE(screenshot(*navigator, QStringLiteral("settings-guest-") + suffix).isEmpty());
    }
    // Comes after the guest pictures, because the view stays signed in from here on. The language
    // is Hindi at this point, which does no harm: the helpers find widgets by object name, not by
    // their text.
    signUpAda();
    for (const Shot& s : shots) {
        setTheme(QString::fromLatin1(s.theme));
        model->updatePreferences([&](Preferences& p) { p.language = QString::fromLatin1(s.language); });
        settle();
        const QString suffix = QStringLiteral("%1-%2").arg(QString::fromLatin1(s.theme).toLower(),
                                                           QString::fromLatin1(s.language));
        EXPECT_FALSE(screenshot(*navigator, QStringLiteral("settings-signed-in-") + suffix).isEmpty());
    }
}

} // namespace
} // namespace veska::test
