#include "core/AppModel.h"
#include "core/RecordCipher.h"
#include "core/ReminderTimer.h"
#include "design/AccessibleButton.h"
#include "design/AccessibleComboBox.h"
#include "design/AccessibleScrollArea.h"
#include "design/DialogFocus.h"
#include "design/Fonts.h"
#include "design/ThemeApplier.h"
#include "design/UrlOpener.h"
#include "platform/DesktopNotificationCentre.h"
#include "platform/DialogFileSaver.h"
#include "platform/QtImagePreparer.h"
#include "platform/SettingsDefaults.h"
#include "platform/SingleInstance.h"
#include "platform/SystemdUserManager.h"
#include "player/PersonalSceneView.h"
#include "settings/UpdateBanner.h"
#include "shell/RootView.h"
#include "shell/VeskaApp.h"
#include "shell/start/RealEnvironment.h"
#include "shell/start/RemindCommand.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <future>
#include <malloc.h>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// A session logout or `kill` sends SIGTERM: quit through the event loop so every window closes normally.
void quitOnTerminate(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The desktop starts us with the link of a "veska" URL (the desktop entry's %u); nothing else on the
// command line is read.
QString linkArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(QLatin1String("veska:"))) {
            return arguments.at(i);
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // The reminder timer's run: it shows one notification and ends, so it claims nothing and loads
    // nothing of the application (not even a display connection).
    if (veska::isRemindCommand(argc, argv)) {
        return veska::runRemindCommand(argc, argv);
    }
    // Whether this start is the first is known before anything else: the instance's lock is taken now,
    // and the first start asks the keyring for its items at once (its answers are slow to come) while
    // the application object is made. `claim` below finishes the claim.
    const int heldLock = veska::SingleInstance::lockAhead();
    std::shared_ptr<veska::SecretStore> secrets;
    std::future<void> cryptoReady;
    if (heldLock >= 0) {
        secrets = veska::startReadingSecrets();
        cryptoReady = veska::RecordCipher::prepareAhead();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlenby"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orlenby"));
    const QString link = linkArgument(QCoreApplication::arguments());

    // One instance per user, claimed before anything is loaded: two instances would each hold the
    // records in memory and the last to write would lose the other's changes. A later start gives its
    // link to the running one and ends.
    veska::SingleInstance instance;
    instance.adoptLock(heldLock);
    switch (instance.claim(link)) {
    case veska::SingleInstance::Claim::first:
        break;
    case veska::SingleInstance::Claim::handedOver:
        return 0;
    case veska::SingleInstance::Claim::unanswered:
        std::fprintf(stderr, "Orlenby is already running but did not answer; try again.\n");
        return 1;
    }
    // Links handed over while this instance is still loading wait until it can open them.
    QStringList handedLinks;
    std::unique_ptr<veska::VeskaApp> veskaApp;
    QObject::connect(&instance, &veska::SingleInstance::linkReceived, &app,
                     [&veskaApp, &handedLinks](const QString& received) {
                         if (veskaApp) {
                             veskaApp->openLink(received);
                         } else {
                             handedLinks.append(received);
                         }
                     });
    quitOnTerminate(app);
    veska::AppEnvironment appEnvironment = veska::realAppEnvironment(std::move(secrets));
    veska::AccessibleScrollArea::install();
    veska::AccessibleButton::install();
    veska::AccessibleComboBox::install();
    veska::DialogFocus::install();
    veska::ThemeApplier::useFusionStyle();
    // The application's faces are registered (the font files read and parsed) on a thread of their own
    // while the model loads; no text is measured or drawn before they are in. The image format plugins
    // are loaded there too: Qt loads every one the first time it reads an image of a kind it must
    // guess (the menu bar reads its own icons), which otherwise kept the window waiting a millisecond.
    std::thread fontRegistration([] {
        veska::Fonts::registerApplicationFonts();
        QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        QBuffer probe(&signature);
        QImageReader(&probe).format();
    });
    QApplication::setFont(veska::Fonts::systemFont(13));
    const auto fontsReady = [&fontRegistration] {
        if (fontRegistration.joinable()) {
            fontRegistration.join();
        }
    };
    // Files the person saves ("Save as text…") go through the desktop's save dialog.
    veska::RootView::setFileSaver(std::make_shared<veska::DialogFileSaver>(
        [](const QString& title, const QString& suggested, const QString& filter) {
            return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter);
        }));

    // The home page's update notice asks with the build this binary was configured with; what "Later"
    // put off is kept in the application's settings file.
    auto laterStore = std::make_shared<veska::SettingsDefaults>();
    veska::RootView::setUpdateBannerFactory([laterStore](veska::AppModel& model, veska::Theme& theme) {
        auto updates = std::make_shared<veska::AppUpdates>(veska::AppUpdates::compiledBuild(),
                                                           veska::AppUpdates::compiledVersion());
        return new veska::UpdateBanner(model, theme, std::move(updates), *laterStore,
                                       [](const QUrl& url) { return veska::UrlOpener::open(url); });
    });

    // The imagery sheet's personal picture is picked in the desktop's open dialog.
    veska::PersonalSceneView::setImagePreparer(std::make_shared<veska::QtImagePreparer>([] {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                            QStringLiteral("Choose personal image"), QString(),
                                            QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    }));

    // Reminders come from the session's service manager when one answers, through a timer that runs
    // this binary with "--remind"; while that timer is in place and a manager runs it, the running
    // scheduler stands down (a session without one, sharing this home, still gets its reminders).
    veska::SystemdUserManager userManager;
    veska::ReminderTimer reminderTimer(veska::ReminderTimer::defaultUnitFolder(),
                                       QCoreApplication::applicationFilePath(), userManager);
    veska::RootView::setReminderTimer(&reminderTimer);

    const veska::PlayerEnvironment playerEnvironment = veska::realPlayerEnvironment();
    try {
        veskaApp = std::make_unique<veska::VeskaApp>(
            std::move(appEnvironment), playerEnvironment,
            veska::DesktopNotificationCentre::factory([&reminderTimer, &userManager] {
                return reminderTimer.installed() && userManager.availableNow();
            }));
    } catch (const veska::StorageUnavailable& e) {
        // Without its storage folder nothing can be kept: say why and end.
        fontsReady();
        std::fprintf(stderr, "%s\n", e.what());
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Orlenby"), QString::fromUtf8(e.what()),
                            QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        return 1;
    }

    fontsReady();
    veska::setMediaControlsRaise(playerEnvironment, [app = veskaApp.get()] { app->showMainWindow(); });
    veskaApp->showMainWindow();
    for (const QString& received : std::as_const(handedLinks)) {
        QTimer::singleShot(0, veskaApp.get(), [&veskaApp, received] { veskaApp->openLink(received); });
    }
    if (!link.isEmpty()) {
        // After the first show, so that the launch's catalog refresh has begun and the link waits for it.
        QTimer::singleShot(0, veskaApp.get(), [&veskaApp, link] { veskaApp->openLink(link); });
    }
    // Start-up decodes every record file whole; the decoder's buffers are freed by then, but glibc keeps
    // such memory in its arenas. Hand it back once the window is up, so the resident size is what the
    // application really holds.
    QTimer::singleShot(0, veskaApp.get(), [] { malloc_trim(0); });
    const int status = app.exec();
    veskaApp.reset();
    veska::RootView::setReminderTimer(nullptr);
    return status;
}
