/*
 * Builds the settings page from cards and keeps its controls and the model's preferences in step.
 * A user's change goes through changePreferences(), which updates the model and then saves;
 * refresh() carries model values back with signals blocked, so that filling a control does not
 * count as a change. Immediate actions run through the model's attempt(), waiting ones through
 * run() as coroutines that use guarded pointers where they touch the page again. Signing in or
 * out, changing the server, deleting the account and clearing records first check that no practice
 * is loaded.
 */
#include "settings/SettingsView.h"

#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/FileSaver.h"
#include "core/Insights.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/VeskaError.h"
#include "design/Card.h"
#include "design/Navigator.h"
#include "design/ShareButton.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/RecordsDocument.h"
#include "session/PlayerModel.h"
#include "settings/RemindersCard.h"
#include "settings/logic/SettingsRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

namespace veska {

namespace {

using SettingsRules::Action;

// This array and the two below share one index: entry i gives the key, label and object name of
// switch i. Reorder or extend them together, along with the loops that count to 4.
const QString comfortKeys[4] = {ComfortKey::startSilent, ComfortKey::noTones, ComfortKey::eyesOpen,
                                ComfortKey::sleepMode};
const char* const comfortLabels[4] = {"Start without background audio",
                                      "Start without tones or binaural layers", "Eyes-open reminder",
                                      "Quiet completion"};
const char* const comfortNames[4] = {"startSilentSwitch", "noTonesSwitch", "eyesOpenSwitch",
                                     "sleepModeSwitch"};

// The placeholder is also the accessible name. Only a secret field masks its text; the plain one
// still turns off capitals and prediction, which would spoil addresses and emails.
QLineEdit* makeField(const QString& placeholder, const QString& name, bool secret, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (secret) {
        field->setEchoMode(QLineEdit::Password);
        // Never offered to input methods' history or the clipboard's neighbours.
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    } else {
        field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    }
    return field;
}

// The accessible name keeps the single "&", since only the button's text treats it as a marker.
// "verification & devices" is thus drawn from "verification && devices" and read out as written.
QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent)
{
    // "&" would mark a shortcut letter; the labels show it as written.
    auto* button = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// The text is passed on unchanged, so an "&" in it would mark a shortcut letter, unlike in
// makeButton().
QCheckBox* makeSwitch(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(text);
    return box;
}

// Plain text format matters for the account name and email, which also use this helper: markup in
// them is shown literally instead of being rendered.
QLabel* makeText(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QComboBox* makePicker(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    return picker;
}

// Moves the picker from its first parent into the new row, so that the row owns both label and
// picker and can be added to a card as one widget.
QWidget* labelled(const QString& text, QComboBox* picker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(picker);
    picker->setParent(row);
    layout->addWidget(label);
    layout->addWidget(picker);
    layout->addStretch(1);
    return row;
}

// Gives an empty string when no user is stored, so the account labels are blanked after a
// sign-out.
QString userEntry(const Preferences& preferences, const QString& key)
{
    return preferences.user ? JSONValue::payloadText(key, QString(), *preferences.user) : QString();
}

} // namespace

// The cards are built before the signals are connected and the refresh functions run, because
// those functions use the control pointers without testing them for null. A new control that they
// touch must be created in one of the build functions.
SettingsView::SettingsView(AppModel& model, PlayerModel& player, Theme& theme, Services services,
                           QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Comfort comes first."), QStringLiteral("Your space"), parent),
      m_model(model), m_player(player), m_theme(theme), m_services(std::move(services))
{
    setObjectName(QStringLiteral("settingsView"));
    // Filled in when the caller gives no opener, so the account link can call openUrl without a
    // test.
    if (!m_services.openUrl) {
        m_services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    addContent(buildAppearance());
    addContent(buildComfort());
    addContent(buildAccount());
    // Without a notification centre there is nowhere to schedule, so the page has no reminders
    // card.
    if (m_services.notifications) {
        m_reminders = new RemindersCard(model, *m_services.notifications, theme, m_services.reminderTimer);
        addContent(m_reminders);
    }
    addContent(buildSync());
    addContent(buildPrivacy());
    addStretch();

    connect(&model, &AppModel::preferencesChanged, this, &SettingsView::refresh);
    connect(&model, &AppModel::busyChanged, this, &SettingsView::refreshBusy);
    connect(&theme, &Theme::changed, this, &SettingsView::restyle);
    // The address stays empty until the page is first shown; refresh() leaves this field alone, so
    // a preference change does not wipe what is being typed.
    m_server->setText(QString());
    // These three calls set the starting state, as the signals connected above report only later
    // changes.
    refresh();
    refreshBusy();
    restyle();
}

// Adds the label to m_headings as well, which is how restyle() finds it. A heading made without
// this helper would keep the default font.
QLabel* SettingsView::heading(Card* card, const QString& text, const QString& name)
{
    QLabel* label = makeText(text, name, card);
    label->setAccessibleName(text);
    card->addContent(label);
    m_headings.append(label);
    return label;
}

// The button starts as a child of the page itself; callers place it in a card or container
// afterwards.
QPushButton* SettingsView::linkButton(const QString& text, const QString& name, const QString& page)
{
    QPushButton* button = makeButton(text, name, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, page] {
        // The page is requested at the click, not when the button is built. Either the page
        // factory or the navigator may be missing.
        QWidget* view = m_services.pages ? m_services.pages(page) : nullptr;
        Navigator* navigator = Navigator::of(this);
        if (view && navigator) {
            navigator->push(view);
        } else {
            // A page that no navigator takes would leak, so it is deleted here; deleting null does
            // nothing.
            delete view;
        }
    });
    return button;
}

Card* SettingsView::buildAppearance()
{
    auto* card = new Card(m_theme, this);
    card->setObjectName(QStringLiteral("appearanceCard"));
    heading(card, QStringLiteral("Appearance & accessibility"), QStringLiteral("appearanceHeading"));

    m_themePicker = makePicker(QStringLiteral("themePicker"), QStringLiteral("Theme"), card);
    for (const SettingsRules::Choice& choice : SettingsRules::themeTable()) {
        // The stored value travels as item data, so the handlers below save that value and not the
        // visible label.
        m_themePicker->addItem(choice.label, choice.value);
    }
    card->addContent(labelled(QStringLiteral("Theme"), m_themePicker, card));
    m_largeText = makeSwitch(QStringLiteral("Larger text"), QStringLiteral("largeTextSwitch"), card);
    card->addContent(m_largeText);
    m_reducedMotion =
        makeSwitch(QStringLiteral("Reduce motion"), QStringLiteral("reducedMotionSwitch"), card);
    card->addContent(m_reducedMotion);
    m_language = makePicker(QStringLiteral("languagePicker"), QStringLiteral("Navigation language"), card);
    for (const SettingsRules::Choice& choice : SettingsRules::languageTable()) {
        m_language->addItem(choice.label, choice.value);
    }
    card->addContent(labelled(QStringLiteral("Navigation language"), m_language, card));
    QLabel* caption =
        makeText(QStringLiteral(
                     "Hindi/Gujarati cover main navigation only; other interface and practice content remain "
                     "English."),
                 QStringLiteral("languageCaption"), card);
    m_captions.append(caption);
    card->addContent(caption);

    // activated comes only from a user's choice, not from setCurrentIndex().
    connect(m_themePicker, &QComboBox::activated, this, [this](int index) {
        const QString value = m_themePicker->itemData(index).toString();
        changePreferences([&](Preferences& p) { p.theme = value; });
    });
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const QString value = m_language->itemData(index).toString();
        changePreferences([&](Preferences& p) { p.language = value; });
    });
    // Unlike activated, toggled also fires when code changes the box, which is why refresh() must
    // block signals around setChecked().
    connect(m_largeText, &QCheckBox::toggled, this,
            [this](bool on) { changePreferences([&](Preferences& p) { p.largeText = on; }); });
    connect(m_reducedMotion, &QCheckBox::toggled, this,
            [this](bool on) { changePreferences([&](Preferences& p) { p.reducedMotion = on; }); });
    return card;
}

Card* SettingsView::buildComfort()
{
    auto* card = new Card(m_theme, this);
    card->setObjectName(QStringLiteral("comfortCard"));
    heading(card, QStringLiteral("Comfort preferences"), QStringLiteral("comfortHeading"));
    for (int i = 0; i < 4; ++i) {
        m_comfort[i] =
            makeSwitch(QString::fromUtf8(comfortLabels[i]), QString::fromLatin1(comfortNames[i]), card);
        card->addContent(m_comfort[i]);
        // Copied for each switch and captured by value, since the handler runs long after the loop
        // and its index are gone.
        const QString key = comfortKeys[i];
        connect(m_comfort[i], &QCheckBox::toggled, this, [this, key](bool on) {
            // comfortWrite() returns the whole new comfort value from the preferences passed in,
            // so changing one key works from the current state and not from a copy taken when the
            // card was built.
            changePreferences([&](Preferences& p) { p.comfort = SettingsRules::comfortWrite(p, key, on); });
        });
    }
    m_pace = makePicker(QStringLiteral("pacePicker"), QStringLiteral("Comfortable breathing cycle"), card);
    for (int seconds : SettingsRules::paceChoices) {
        // The seconds are stored as an int, which refresh() looks up again with findData().
        m_pace->addItem(SettingsRules::paceLabel(seconds), seconds);
    }
    card->addContent(labelled(QStringLiteral("Comfortable breathing cycle"), m_pace, card));
    connect(m_pace, &QComboBox::activated, this, [this](int index) {
        const int seconds = m_pace->itemData(index).toInt();
        changePreferences([&](Preferences& p) { p.comfort = SettingsRules::paceWrite(p, seconds); });
    });
    return card;
}

// Both the signed-in and the guest parts are built once; refresh() shows one of them and hides the
// other.
Card* SettingsView::buildAccount()
{
    auto* card = new Card(m_theme, this);
    card->setObjectName(QStringLiteral("accountCard"));
    heading(card, QStringLiteral("Account & server"), QStringLiteral("accountHeading"));
    buildServer(*card);
    buildSignedIn(*card);
    buildGuest(*card);
    return card;
}

void SettingsView::buildServer(Card& card)
{
    m_accountLink = makeButton(QStringLiteral("Password recovery, verification & devices"),
                               QStringLiteral("accountLink"), &card);
    m_accountLink->setFlat(true);
    m_accountLink->setCursor(Qt::PointingHandCursor);
    card.addContent(m_accountLink);
    connect(m_accountLink, &QPushButton::clicked, this, [this] {
        // The link comes from the saved server at the moment of the click, so an address typed but
        // not saved has no effect on it.
        if (const auto url = SettingsRules::accountLink(m_model.preferences().server)) {
            m_services.openUrl(*url);
        }
    });

    m_server =
        makeField(QStringLiteral("HTTPS installation root"), QStringLiteral("serverField"), false, &card);
    card.addContent(m_server);
    m_saveServer = makeButton(QStringLiteral("Save server URL"), QStringLiteral("saveServerButton"), &card);
    m_refresh = makeButton(QStringLiteral("Refresh catalog"), QStringLiteral("refreshCatalogButton"), &card);
    card.addContent(m_saveServer);
    card.addContent(m_refresh);
    connect(m_saveServer, &QPushButton::clicked, this, &SettingsView::saveServer);
    connect(m_refresh, &QPushButton::clicked, this, &SettingsView::refreshCatalog);
}

// Everything for a signed-in user sits in one container, so refresh() can show or hide it with a
// single call.
void SettingsView::buildSignedIn(Card& card)
{
    m_signedIn = new QWidget(&card);
    m_signedIn->setObjectName(QStringLiteral("signedInLines"));
    auto* in = new QVBoxLayout(m_signedIn);
    in->setContentsMargins(0, 0, 0, 0);
    in->setSpacing(10);
    m_userName = makeText(QString(), QStringLiteral("accountName"), m_signedIn);
    m_userEmail = makeText(QString(), QStringLiteral("accountEmail"), m_signedIn);
    m_captions.append(m_userEmail);
    in->addWidget(m_userName);
    in->addWidget(m_userEmail);
    QPushButton* syncLink =
        linkButton(QStringLiteral("Sync & conflicts"), QStringLiteral("syncLink"), QStringLiteral("Sync"));
    // linkButton() made this a child of the page; moving it into the container lets it be hidden
    // together with the other signed-in lines.
    syncLink->setParent(m_signedIn);
    in->addWidget(syncLink, 0, Qt::AlignLeft);
    m_signOut = makeButton(QStringLiteral("Sign out"), QStringLiteral("signOutButton"), m_signedIn);
    in->addWidget(m_signOut, 0, Qt::AlignLeft);
    m_deletePassword = makeField(QStringLiteral("Current password to delete account"),
                                 QStringLiteral("deletePasswordField"), true, m_signedIn);
    in->addWidget(m_deletePassword);
    m_deleteAccount =
        makeButton(QStringLiteral("Delete account…"), QStringLiteral("deleteAccountButton"), m_signedIn);
    m_deleteAccount->setProperty("destructive", true);
    in->addWidget(m_deleteAccount, 0, Qt::AlignLeft);
    card.addContent(m_signedIn, {});
    m_signedIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_signOut, &QPushButton::clicked, this, &SettingsView::signOut);
    // Rechecks the delete button at each keystroke, since it is enabled only while a password is
    // present.
    connect(m_deletePassword, &QLineEdit::textChanged, this, &SettingsView::refreshBusy);
    connect(m_deleteAccount, &QPushButton::clicked, this, &SettingsView::askDeleteAccount);
}

// The counterpart of the signed-in container. One set of fields serves both signing in and
// registering; the name is passed along in both cases.
void SettingsView::buildGuest(Card& card)
{
    m_guest = new QWidget(&card);
    m_guest->setObjectName(QStringLiteral("guestLines"));
    m_guest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* guest = new QVBoxLayout(m_guest);
    guest->setContentsMargins(0, 0, 0, 0);
    guest->setSpacing(10);
    QLabel* note = makeText(
        QStringLiteral("Guest records stay on this device and do not automatically merge into an account."),
        QStringLiteral("guestNote"), m_guest);
    m_captions.append(note);
    guest->addWidget(note);
    m_name =
        makeField(QStringLiteral("Name (registration only)"), QStringLiteral("nameField"), false, m_guest);
    m_email = makeField(QStringLiteral("Email"), QStringLiteral("emailField"), false, m_guest);
    m_password = makeField(QStringLiteral("Password"), QStringLiteral("passwordField"), true, m_guest);
    guest->addWidget(m_name);
    guest->addWidget(m_email);
    guest->addWidget(m_password);
    QLabel* rule = makeText(QStringLiteral("Registration needs a name and password of 10–72 UTF-8 bytes."),
                            QStringLiteral("registrationCaption"), m_guest);
    m_captions.append(rule);
    guest->addWidget(rule);
    // The two buttons share a parent so that refreshBusy() can disable both at once without
    // keeping a pointer to either.
    m_guestButtons = new QWidget(m_guest);
    m_guestButtons->setObjectName(QStringLiteral("guestButtons"));
    auto* row = new QHBoxLayout(m_guestButtons);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* signInButton =
        makeButton(QStringLiteral("Sign in"), QStringLiteral("signInButton"), m_guestButtons);
    QPushButton* create =
        makeButton(QStringLiteral("Create account"), QStringLiteral("createAccountButton"), m_guestButtons);
    row->addWidget(signInButton, 0, Qt::AlignVCenter);
    row->addWidget(create, 0, Qt::AlignVCenter);
    row->addStretch(1);
    guest->addWidget(m_guestButtons);
    card.addContent(m_guest);
    connect(signInButton, &QPushButton::clicked, this, &SettingsView::signIn);
    connect(create, &QPushButton::clicked, this, &SettingsView::createAccount);
}

Card* SettingsView::buildSync()
{
    auto* card = new Card(m_theme, this);
    card->setObjectName(QStringLiteral("syncCard"));
    m_privateSync = makeSwitch(QStringLiteral("Sync journals and session history"),
                               QStringLiteral("privateSyncSwitch"), card);
    card->addContent(m_privateSync);
    QLabel* footnote = makeText(syncFootnote, QStringLiteral("syncFootnote"), card);
    m_captions.append(footnote);
    card->addContent(footnote);
    // The choice is stored for the scope current at the moment of the toggle, which is looked up
    // again each time; refresh() reads it back for the current scope in the same way.
    connect(m_privateSync, &QCheckBox::toggled, this, [this](bool on) {
        changePreferences(
            [&](Preferences& p) { p.comfort = SettingsRules::privateSyncWrite(p, m_model.scope(), on); });
    });
    // The report is made from every record of the profile when a share choice is picked.
    m_report = new ShareButton(
        QStringLiteral("Export readable private report"),
        [model = &m_model] { return Insights::report(model->records(), model->clock()); }, m_services.saver,
        QStringLiteral("veska-report.txt"), card);
    m_report->setObjectName(QStringLiteral("reportShare"));
    // A failed export is shown through the model's message, as with the other errors on this page.
    connect(m_report, &ShareButton::failed, this,
            [this](const QString& sentence) { m_model.setMessage(sentence); });
    card->addContent(m_report);
    return card;
}

Card* SettingsView::buildPrivacy()
{
    auto* card = new Card(m_theme, this);
    card->setObjectName(QStringLiteral("privacyCard"));
    heading(card, QStringLiteral("Privacy & records"), QStringLiteral("privacyHeading"));
    card->addContent(makeText(privacyText, QStringLiteral("privacyText"), card));
    // Each tuple holds the visible text, the object name and the page name given to the page
    // factory, in that order.
    for (const auto& [text, name, page] : {std::tuple{"Offline downloads", "offlineLink", "Offline"},
                                           std::tuple{"Books & learning", "learnLink", "Learn"},
                                           std::tuple{"Journal trends", "trendsLink", "Trends"}}) {
        QPushButton* link =
            linkButton(QString::fromUtf8(text), QString::fromLatin1(name), QString::fromLatin1(page));
        link->setParent(card);
        card->addContent(link);
    }
    m_export = makeButton(QStringLiteral("Export this profile's records"),
                          QStringLiteral("exportRecordsButton"), card);
    m_clear =
        makeButton(QStringLiteral("Clear local profile records"), QStringLiteral("clearRecordsButton"), card);
    m_clear->setProperty("destructive", true);
    card->addContent(m_export);
    card->addContent(m_clear);
    connect(m_export, &QPushButton::clicked, this, &SettingsView::exportRecords);
    connect(m_clear, &QPushButton::clicked, this, &SettingsView::askClearLocalRecords);
    return card;
}

void SettingsView::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    // A window restored from the dock is no new visit: the typed address stays.
    if (!event->spontaneous()) {
        loadPreferences();
    }
}

// Replaces the text in the server field with the saved address, dropping an unsaved edit. The
// other preference controls are kept current by refresh().
void SettingsView::loadPreferences()
{
    m_server->setText(m_model.preferences().server);
}

// Copies the model into the controls after each preference change. The text fields are left out on
// purpose, so that changing a switch does not erase a half-typed address, email or password.
void SettingsView::refresh()
{
    const Preferences& p = m_model.preferences();
    // Filling the controls from the model saves nothing.
    const QSignalBlocker b1(m_themePicker), b2(m_largeText), b3(m_reducedMotion), b4(m_language), b5(m_pace),
        b6(m_privateSync);
    m_themePicker->setCurrentIndex(SettingsRules::indexOfValue(SettingsRules::themeTable(), p.theme));
    m_largeText->setChecked(p.largeText);
    m_reducedMotion->setChecked(p.reducedMotion);
    m_language->setCurrentIndex(SettingsRules::indexOfValue(SettingsRules::languageTable(), p.language));
    for (int i = 0; i < 4; ++i) {
        // Blocked one switch at a time, as the blockers above do not cover this array. Without it,
        // setChecked() would emit toggled and write the preference again.
        const QSignalBlocker block(m_comfort[i]);
        m_comfort[i]->setChecked(SettingsRules::comfortRead(p, comfortKeys[i]));
    }
    // findData() gives -1 for a pace that is not among the items, and the picker then shows no
    // selection.
    m_pace->setCurrentIndex(m_pace->findData(SettingsRules::paceRead(p)));
    m_privateSync->setChecked(SettingsRules::privateSyncRead(p, m_model.scope()));

    m_accountLink->setVisible(SettingsRules::accountLink(p.server).has_value());
    const bool signedIn = m_model.signedIn();
    m_signedIn->setVisible(signedIn);
    m_guest->setVisible(!signedIn);
    m_userName->setText(userEntry(p, QStringLiteral("name")));
    m_userEmail->setText(userEntry(p, QStringLiteral("email")));
    // makeText() sets no accessible name, so it has to be renewed here whenever the account
    // changes.
    m_userName->setAccessibleName(m_userName->text());
    m_userEmail->setAccessibleName(m_userEmail->text());
}

// Disables the actions that must not overlap a running task. The preference switches and the
// record export stay usable meanwhile.
void SettingsView::refreshBusy()
{
    const bool busy = m_model.busy();
    m_saveServer->setEnabled(!busy);
    m_refresh->setEnabled(!busy);
    m_signOut->setEnabled(!busy);
    // Needs both conditions: an idle model with an empty password field still leaves the button
    // disabled.
    m_deleteAccount->setEnabled(!busy && !m_deletePassword->text().isEmpty());
    m_guestButtons->setEnabled(!busy);
    m_clear->setEnabled(!busy);
}

void SettingsView::restyle()
{
    for (QLabel* label : std::as_const(m_headings)) {
        label->setFont(Typography::font(TextStyle::Title2, label));
    }
    for (QLabel* label : std::as_const(m_captions)) {
        label->setFont(Typography::font(TextStyle::Footnote, label));
    }
    // Has to come after the loop, because m_userEmail is also in m_captions and would otherwise
    // keep the Footnote font set there.
    m_userEmail->setFont(Typography::font(TextStyle::Caption, m_userEmail));
}

// The callers' lambdas capture locals by reference, so the change has to be applied before this
// returns and must not be kept for later. Updating and saving are separate steps; only the save
// runs inside attempt().
void SettingsView::changePreferences(const std::function<void(Preferences&)>& change)
{
    // The value stays in memory even when it cannot be written; the message says why.
    m_model.updatePreferences(change);
    m_model.attempt([this] { m_model.savePreferences(); });
}

// For the members that have the page at hand. The static coroutines make the same test through
// their player pointer, because the page may be gone.
bool SettingsView::practiceLoaded() const
{
    return m_player.practice().has_value();
}

void SettingsView::saveServer()
{
    const QString address = m_server->text();
    m_model.attempt([&] {
        // The check comes first so that its exception leaves the server unchanged while a practice
        // is loaded.
        SettingsRules::ensureNoActivePractice(practiceLoaded());
        m_model.setServer(address);
    });
}

void SettingsView::refreshCatalog()
{
    // Captures the model and not the page, so closing the page during the refresh does no harm.
    m_model.run([model = &m_model]() -> QCoro::Task<void> { co_await model->refreshCatalog(); });
}

void SettingsView::signIn()
{
    // The field texts are copied at the click, so later typing does not change the request. The
    // page is captured as a guarded pointer because the answer may come after it has closed.
    m_model.run([view = QPointer<SettingsView>(this), model = &m_model, player = &m_player,
                 email = m_email->text(), password = m_password->text(), name = m_name->text()] {
        return signInTask(view, model, player, email, password, name, false);
    });
}

void SettingsView::createAccount()
{
    // Differs from signIn() only in the last argument, which makes signInTask() register and skip
    // the sync that follows.
    m_model.run([view = QPointer<SettingsView>(this), model = &m_model, player = &m_player,
                 email = m_email->text(), password = m_password->text(), name = m_name->text()] {
        return signInTask(view, model, player, email, password, name, true);
    });
}

// Static, so that no step depends on the page still existing. The practice check comes before the
// first wait, so a refused attempt contacts no server.
QCoro::Task<void> SettingsView::signInTask(QPointer<SettingsView> view, AppModel* model, PlayerModel* player,
                                           QString email, QString password, QString name, bool registering)
{
    SettingsRules::ensureNoActivePractice(player->practice().has_value());
    co_await model->authenticate(email, password, name, registering);
    password.fill(QChar(0));
    // Reached only when authentication succeeded; after a failure the password stays in the field
    // for another try.
    if (view) {
        view->m_password->clear();
    }
    if (!registering) {
        // Runs after the password field has been cleared, so a failing sync does not leave the
        // password on screen.
        co_await model->sync();
    }
}

void SettingsView::signOut()
{
    m_model.run([model = &m_model, player = &m_player] { return signOutTask(model, player); });
}

// Needs no page pointer: the page follows the change of account through the model's signals.
QCoro::Task<void> SettingsView::signOutTask(AppModel* model, PlayerModel* player)
{
    SettingsRules::ensureNoActivePractice(player->practice().has_value());
    co_await model->signOut();
}

void SettingsView::askDeleteAccount()
{
    // Keeps a second click from opening another dialog. Nothing here resets m_deleteDialog, so the
    // guard depends on it turning null once the closed box is deleted.
    if (m_deleteDialog) {
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete account"),
                        QStringLiteral("Permanently delete this account and its synced records? Offline "
                                       "device copies and backups may remain."),
                        QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteAccountDialog"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* confirm =
        box->addButton(QStringLiteral("Delete account permanently"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteAccountButton"));
    confirm->setAccessibleName(confirm->text());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Only the destructive button is connected, so Cancel or closing the box leaves the account
    // alone.
    connect(confirm, &QPushButton::clicked, this, &SettingsView::confirmDeleteAccount);
    m_deleteDialog = box;
    // open() returns at once, so the work happens in the connected slot and not after this line.
    box->open();
}

void SettingsView::confirmDeleteAccount()
{
    // The password is read at the confirmation, not when the dialog was opened.
    m_model.run([view = QPointer<SettingsView>(this), model = &m_model, player = &m_player,
                 password = m_deletePassword->text()] { return deleteTask(view, model, player, password); });
}

QCoro::Task<void> SettingsView::deleteTask(QPointer<SettingsView> view, AppModel* model, PlayerModel* player,
                                           QString password)
{
    SettingsRules::ensureNoActivePractice(player->practice().has_value());
    co_await model->deleteAccount(password);
    password.fill(QChar(0));
    if (view) {
        // Clearing the field emits textChanged, which runs refreshBusy() and disables the delete
        // button again. If the deletion throws, this is not reached and the password stays.
        view->m_deletePassword->clear();
    }
}

// Runs inside attempt(), so each exception thrown here is handled by the model and does not escape
// into the click handler.
void SettingsView::exportRecords()
{
    m_model.attempt([this] {
        // With the record file unreadable the list is empty: "[]" would look like a successful export.
        if (m_model.fatal()) {
            throw VeskaError(SettingsRules::storageUnavailable);
        }
        // The records are encoded before the saver is tested, so an encoding error is reported
        // first.
        const RecordsDocument document(Codec::encode(m_model.records()));
        if (!m_services.saver) {
            throw VeskaError(QStringLiteral("Could not save the records file."));
        }
        document.write(*m_services.saver, QStringLiteral("Export this profile's records"),
                       QStringLiteral("Could not save the records file."));
    });
}

// Follows the same pattern as askDeleteAccount(): one dialog at a time, deleted on close, with
// only the destructive button connected. The practice check is left to clearLocalRecords(), since
// a practice could be loaded while the dialog is open.
void SettingsView::askClearLocalRecords()
{
    if (m_clearDialog) {
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear local records"),
                        QStringLiteral("Remove this profile's local records? Synced server copies remain "
                                       "and may return on sync. Export first if needed."),
                        QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("clearRecordsDialog"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* confirm =
        box->addButton(QStringLiteral("Clear local records"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClearRecordsButton"));
    confirm->setAccessibleName(confirm->text());
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirm, &QPushButton::clicked, this, &SettingsView::clearLocalRecords);
    m_clearDialog = box;
    box->open();
}

void SettingsView::clearLocalRecords()
{
    m_model.attempt([this] {
        SettingsRules::ensureNoActivePractice(practiceLoaded());
        // The unreadable sealed file is what the storage-failure screen promises to keep.
        if (m_model.fatal()) {
            throw VeskaError(SettingsRules::storageUnavailable);
        }
        // Removes only the records of the current scope; those of other profiles in the store
        // stay.
        m_model.store().removeScope(m_model.scope());
        // Must follow the removal, so that the model's list in memory is read again from the
        // emptied scope. If removeScope() throws, the list stays as it was.
        m_model.reloadRecords();
    });
}

} // namespace veska
