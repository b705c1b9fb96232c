#include "shell/VeskaApp.h"

#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"
#include "shell/PracticeDetail.h"
#include "shell/PracticeMenu.h"
#include "shell/RootView.h"
#include "shell/ThemeBinding.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace veska {

namespace {

// Closing the main window ends the application, even while the settings window is open: without the
// main window there would be no way back to it.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QMainWindow::closeEvent(event);
        if (event->isAccepted() && m_onClose) {
            m_onClose();
        }
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

VeskaApp::VeskaApp(AppEnvironment environment, PlayerEnvironment playerEnvironment,
                   NotificationCentreFactory notifications, QObject* parent)
    : QObject(parent)
      // 1. All of the model's loading happens here, before any window exists.
      ,
      m_model(std::make_unique<AppModel>(std::move(environment))), m_theme(std::make_unique<Theme>())
      // 3. The player waits for its first use.
      ,
      m_playerEnvironment(std::move(playerEnvironment))
{
    ThemeBinding::follow(*m_theme, *m_model);
    // 2. The reminders: the centre loads the schedule it kept in the storage folder and shows what
    // comes due from now on. Loading it is no new schedule; reminders change only from the settings.
    m_notifications = notifications(m_model->root(), m_model->clock());
    RootView::setNotificationCentre(m_notifications.get());
    // Quitting by any road (a signal, the session's end) still leaves a resumable checkpoint.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VeskaApp::lastLook);
}

VeskaApp::~VeskaApp()
{
    delete m_settings;
    delete m_main;
    RootView::setNotificationCentre(nullptr);
}

PlayerModel& VeskaApp::player()
{
    if (!m_player) {
        m_player = std::make_unique<PlayerModel>(*m_model, m_playerEnvironment);
    }
    return *m_player;
}

QMainWindow* VeskaApp::mainWindow()
{
    if (!m_main) {
        buildMainWindow(false);
    }
    return m_main;
}

RootView* VeskaApp::rootView()
{
    mainWindow();
    return m_root;
}

PracticeMenu* VeskaApp::practiceMenu()
{
    mainWindow();
    return m_menu;
}

void VeskaApp::buildMainWindow(bool filledAfterShow)
{
    auto* window = new MainWindow([this] {
        lastLook();
        if (m_settings) {
            m_settings->close();
        }
        QCoreApplication::quit();
    });
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Orlenby"));
    window->setMinimumSize(mainMinimumWidth, mainMinimumHeight);
    window->resize(1000, 700);

    // Bound before any page exists: on a change of theme the window takes its new colours first, and
    // the pages, which set some colours of their own, restyle after it.
    m_theme->styleWindow(window);
    m_root = new RootView(*m_model, player(), *m_theme, window, filledAfterShow);
    window->setCentralWidget(m_root);

    QMenuBar* bar = window->menuBar();
    QMenu* appMenu = bar->addMenu(QStringLiteral("Orlenby"));
    appMenu->setObjectName(QStringLiteral("applicationMenu"));
    QAction* settings = appMenu->addAction(QStringLiteral("Settings…"));
    settings->setObjectName(QStringLiteral("settingsAction"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, &VeskaApp::openSettings);
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, window, &QWidget::close);
    m_menu = new PracticeMenu(player(), window);
    bar->addMenu(m_menu);
    // Menu shortcuts only work for actions that belong to a shown widget.
    window->addAction(m_menu->pauseAction());
    window->addAction(m_menu->finishAction());

    connect(m_theme.get(), &Theme::textScaleChanged, window, [this] { applyTextScale(); });
    m_main = window;
    applyTextScale();
}

void VeskaApp::applyTextScale()
{
    if (m_main) {
        // With large text on, nothing in the main window is drawn smaller than the extra-large size.
        Typography::setScale(m_main, m_theme->textScale());
    }
}

void VeskaApp::showMainWindow()
{
    // The window a start opens is put on screen before Today reads every record for its sections;
    // they are filled right after, before anything is drawn.
    const bool starting = !m_main;
    if (starting) {
        buildMainWindow(true);
    }
    QMainWindow* window = m_main;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
    if (starting) {
        m_root->completeStart();
    }
}

void VeskaApp::openSettings()
{
    if (!m_settings) {
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("settingsWindow"));
        window->setWindowTitle(QStringLiteral("Settings"));
        window->setMinimumSize(settingsMinimumWidth, settingsMinimumHeight);
        window->resize(settingsIdealWidth, settingsIdealHeight);
        // The same colours as the main window (bound before its pages, as there); the large-text range
        // is the main window's alone.
        m_theme->styleWindow(window);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new Navigator(window);
        navigator->setObjectName(QStringLiteral("settingsNavigator"));
        navigator->setRoot(RootView::settingsPage(*m_model, player(), *m_theme));
        layout->addWidget(navigator);
        if (m_menu) {
            window->addAction(m_menu->pauseAction());
            window->addAction(m_menu->finishAction());
        }
        m_settings = window;
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void VeskaApp::openLink(const QString& link)
{
    showMainWindow();
    if (!link.isEmpty()) {
        m_root->openLink(link);
    }
}

void VeskaApp::lastLook()
{
    if (m_player) {
        m_player->saveCheckpoint(true);
    }
}

} // namespace veska
