#include "shell/RootView.h"

#include "core/AppModel.h"
#include "core/FileSaver.h"
#include "core/RecordKinds.h"
#include "design/BrandTitle.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/RoundedShapes.h"
#include "design/SheetHost.h"
#include "design/Spinner.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "player/QuietEnding.h"
#include "records/BodyMapCard.h"
#include "records/JournalView.h"
#include "records/LearnView.h"
#include "records/OfflineView.h"
#include "records/SavedView.h"
#include "records/SyncView.h"
#include "records/TrendsView.h"
#include "session/PlayerModel.h"
#include "settings/SettingsView.h"
#include "shell/ExploreView.h"
#include "shell/GroupPages.h"
#include "shell/HomeView.h"
#include "shell/LibraryPages.h"
#include "shell/MessageAlert.h"
#include "shell/MiniPlayer.h"
#include "shell/PlayerScreen.h"
#include "shell/PracticeDetail.h"
#include "shell/StorageFailureView.h"
#include "shell/logic/DeepLink.h"
#include "shell/logic/Navigation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace veska {

namespace {

constexpr int sidebarWidth = 190;

NotificationCentre*& notificationCentre()
{
    static NotificationCentre* centre = nullptr;
    return centre;
}

ReminderTimer*& reminderTimer()
{
    static ReminderTimer* timer = nullptr;
    return timer;
}

std::shared_ptr<FileSaver>& fileSaver()
{
    static std::shared_ptr<FileSaver> saver;
    return saver;
}

RootView::BannerFactory& bannerFactory()
{
    static RootView::BannerFactory factory;
    return factory;
}

// The sidebar keeps the page background of the theme; the list's own base colour would differ.
class SidebarColumn : public QWidget {
public:
    explicit SidebarColumn(Theme& theme) : m_theme(theme) { theme.repaintOnChange(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Palette p = m_theme.palette();
        painter.fillRect(rect(), p.backgroundColor);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), p.lineColor);
    }

private:
    Theme& m_theme;
};

class ToolbarRow : public QWidget {
public:
    explicit ToolbarRow(Theme& theme) : m_theme(theme) { theme.repaintOnChange(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_theme.palette().backgroundColor);
    }

private:
    Theme& m_theme;
};

QToolButton* toolbarButton(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    return button;
}

} // namespace

void RootView::setNotificationCentre(NotificationCentre* centre)
{
    notificationCentre() = centre;
}

void RootView::setReminderTimer(ReminderTimer* timer)
{
    reminderTimer() = timer;
}

void RootView::setFileSaver(std::shared_ptr<FileSaver> saver)
{
    fileSaver() = std::move(saver);
}

void RootView::setUpdateBannerFactory(BannerFactory factory)
{
    bannerFactory() = std::move(factory);
}

RootView::RootView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent,
                   bool todayFilledAfterShow)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme), m_selection(Navigation::initialPage)
{
    setObjectName(QStringLiteral("rootView"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("rootSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    splitter->addWidget(buildSidebar());
    splitter->addWidget(buildDetail());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({sidebarWidth, 1000});

    m_mini = new MiniPlayer(model, player, theme, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(splitter, 1);
    column->addWidget(m_mini);
    connect(m_mini, &MiniPlayer::openRequested, this, &RootView::showPlayer);

    // Overlays, drawn above everything in the window (see adoptWindow).
    m_quiet = new QuietEnding(player, this);
    m_failure = new StorageFailureView(model, theme, this);

    connect(&model, &AppModel::busyChanged, this, &RootView::busyChanged);
    m_alert = new MessageAlert(model, this);
    connect(&theme, &Theme::changed, this, &RootView::refreshTitles);
    connect(&player, &PlayerModel::quietCompleteChanged, this, &RootView::restackOverlays);
    connect(&model, &AppModel::fatalChanged, this, &RootView::restackOverlays);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &RootView::sceneChanged);

    m_detail->setRoot(makePage(m_selection, m_model, m_player, m_theme, todayFilledAfterShow));
    refreshTitles();
    refreshToolbar();
}

void RootView::completeStart()
{
    if (auto* home = qobject_cast<HomeView*>(m_detail->rootPage())) {
        home->fillRecordSections();
    }
    // What changed size lays out now, not after the window's first picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

RootView::~RootView()
{
    // The overlays and the alert may live on the window; they belong to this view and go with it.
    delete m_quiet.data();
    delete m_failure.data();
}

QuietEnding* RootView::quietOverlay() const
{
    return m_quiet;
}

StorageFailureView* RootView::storageFailureView() const
{
    return m_failure;
}

QWidget* RootView::buildSidebar()
{
    auto* column = new SidebarColumn(m_theme);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setMinimumWidth(160);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* brand = new BrandTitle(m_theme, 19, column);
    brand->setObjectName(QStringLiteral("brandTitle"));
    auto* brandRow = new QHBoxLayout;
    brandRow->setContentsMargins(16, 8, 16, 6);
    brandRow->addWidget(brand, 1, Qt::AlignLeft);
    layout->addLayout(brandRow);

    m_sidebar = new QListWidget(column);
    m_sidebar->setObjectName(QStringLiteral("sidebarList"));
    m_sidebar->setAccessibleName(QStringLiteral("Pages"));
    // Its focused row carries the ring (a ring round the whole list would be cut off at its sides).
    FocusRing::drawsOwnRing(m_sidebar);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setSpacing(1);
    m_sidebar->viewport()->setAutoFillBackground(false);
    for (const Navigation::Page& page : Navigation::pages()) {
        auto* item = new QListWidgetItem(m_sidebar);
        item->setData(Qt::UserRole, page.name);
    }
    layout->addWidget(m_sidebar, 1);
    column->resize(sidebarWidth, column->height());

    m_sidebar->setCurrentRow(0);
    // The page follows the list however it changes: the keyboard and the mouse move the current row,
    // a screen reader selects or toggles a row. Every change ends with exactly one row selected.
    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            select(pageAt(row));
        }
    });
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_sidebar->selectedItems();
        QString listed;
        for (const QListWidgetItem* item : chosen) {
            // A row added to the selection is the one asked for; the page's own row may linger in it.
            listed = item->data(Qt::UserRole).toString();
            if (listed != m_selection) {
                break;
            }
        }
        select(Navigation::selectionAfter(listed));
    });
    return column;
}

QWidget* RootView::buildDetail()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("detailColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new ToolbarRow(m_theme);
    bar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    m_detail = new Navigator(column);
    m_detail->setObjectName(QStringLiteral("detailNavigator"));
    auto* back = toolbarButton(QStringLiteral("backButton"), QStringLiteral("Back"), bar);
    back->setDefaultAction(m_detail->backAction());
    back->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_back = back;
    m_spinner = new Spinner(16, bar);
    m_spinner->setObjectName(QStringLiteral("syncSpinner"));
    m_sync = toolbarButton(QStringLiteral("syncButton"), QStringLiteral("Sync records"), bar);
    m_settings = toolbarButton(QStringLiteral("settingsButton"), QStringLiteral("Account and settings"), bar);
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_spinner);
    row->addWidget(m_sync);
    row->addWidget(m_settings);
    layout->addWidget(bar);
    layout->addWidget(m_detail, 1);

    connect(m_sync, &QAbstractButton::clicked, this,
            [this] { m_model.run([model = &m_model] { return model->sync(); }); });
    connect(m_settings, &QAbstractButton::clicked, this,
            [this] { m_detail->push(settingsPage(m_model, m_player, m_theme)); });
    connect(m_detail, &Navigator::depthChanged, this, [this] { refreshToolbar(); });
    return column;
}

QString RootView::pageTitle(const QString& page) const
{
    return Navigation::pageTitle(page, m_theme.language());
}

void RootView::refreshTitles()
{
    const Palette palette = m_theme.palette();
    const bool light = Theme::isLight(palette);
    const QColor tint = LabelColors::primary(light);
    // The rows carry the theme's own colours: the selected page on a soft accent, never an edit box.
    const auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alphaF());
    };
    // The focused row is ringed in the focus ring's colour (every row keeps a clear border of the same
    // width, so the ring moves nothing).
    m_sidebar->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: none; }"
                       "QListWidget::item { padding: 3px 4px; margin: 0 8px; border-radius: 6px; color: %1;"
                       " border: 2px solid transparent; }"
                       "QListWidget::item:hover { background: %2; }"
                       "QListWidget::item:selected { background: %3; color: %1; }"
                       "QListWidget::item:focus { border-color: %4; }")
            .arg(rgba(tint), rgba(Shapes::withOpacity(tint, 0.06)),
                 rgba(Shapes::withOpacity(palette.accentColor, 0.22)), rgba(focusRingColor(palette))));
    const QFont font = Typography::font(TextStyle::Body, this);
    for (int row = 0; row < m_sidebar->count(); ++row) {
        QListWidgetItem* item = m_sidebar->item(row);
        const QString page = item->data(Qt::UserRole).toString();
        // Shown as it stands: a page title is never looked up again for translation.
        item->setText(pageTitle(page));
        item->setIcon(Icons::icon(Navigation::pageIcon(page), tint, IconWeight::Regular, 40, 2));
        // A translated name is set in its script's own face, as large and heavy as the Latin ones.
        item->setFont(Fonts::fontForText(font, item->text()));
    }
    refreshToolbar();
}

void RootView::refreshToolbar()
{
    const Palette p = m_theme.palette();
    const QColor tint = p.accentColor;
    m_sync->setIcon(
        Icons::icon(QStringLiteral("arrow.triangle.2.circlepath"), tint, IconWeight::Regular, 40, 2));
    m_settings->setIcon(Icons::icon(QStringLiteral("person.crop.circle"), tint, IconWeight::Regular, 40, 2));
    m_back->setIcon(Icons::icon(QStringLiteral("chevron.left"), tint, IconWeight::Regular, 40, 2));
    m_back->setVisible(m_detail->depth() > 1);
    const bool busy = m_model.busy();
    m_spinner->setVisible(busy);
    m_sync->setVisible(!busy);
}

QString RootView::pageAt(int row) const
{
    const QListWidgetItem* item = m_sidebar->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void RootView::select(const QString& page)
{
    const QString name = Navigation::selectionAfter(page);
    {
        // The list shows the page alone, whatever it showed before.
        const QSignalBlocker block(m_sidebar);
        for (int row = 0; row < m_sidebar->count(); ++row) {
            if (pageAt(row) == name) {
                m_sidebar->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            }
        }
    }
    if (name == m_selection) {
        return;
    }
    m_selection = name;
    m_detail->setRoot(pageView(name));
    Q_EMIT selectionChanged(name);
}

QWidget* RootView::settingsPage(AppModel& model, PlayerModel& player, Theme& theme)
{
    SettingsView::Services services;
    services.notifications = notificationCentre();
    services.reminderTimer = reminderTimer();
    services.saver = fileSaver().get();
    services.pages = [&model, &player, &theme](const QString& page) -> QWidget* {
        if (page == QLatin1String("Sync")) {
            return new SyncView(model, theme);
        }
        return makePage(page, model, player, theme);
    };
    return new SettingsView(model, player, theme, std::move(services));
}

QWidget* RootView::pageView(const QString& page)
{
    return makePage(page, m_model, m_player, m_theme);
}

QWidget* RootView::makePage(const QString& page, AppModel& model, PlayerModel& player, Theme& theme,
                            bool recordSectionsLater)
{
    switch (Navigation::pageKind(page)) {
    case Navigation::PageKind::Today: {
        HomeView::Services services;
        services.pages = [&model, &player, &theme](const QString& name) {
            return makePage(name, model, player, theme);
        };
        if (bannerFactory()) {
            services.updateBanner = bannerFactory()(model, theme);
        }
        services.fillRecordSectionsLater = recordSectionsLater;
        return new HomeView(model, player, theme, std::move(services));
    }
    case Navigation::PageKind::Explore:
        return new ExploreView(model, player, theme);
    case Navigation::PageKind::Routines:
        return GroupPages::groupsView(model, player, theme, RecordKind::routine);
    case Navigation::PageKind::Journal: {
        auto* journal = new JournalView(model, theme, fileSaver().get(), [&model, &player, &theme] {
            return settingsPage(model, player, theme);
        });
        auto* card = new BodyMapCard(model, theme);
        QObject::connect(card, &BodyMapCard::practiceRequested, card,
                         [card, &model, &player, &theme](const Practice& p) {
                             if (Navigator* navigator = Navigator::of(card)) {
                                 navigator->push(new PracticeDetail(model, player, theme, p));
                             }
                         });
        journal->setBodyMap(card);
        return journal;
    }
    case Navigation::PageKind::Trends:
        return new TrendsView(model, theme, fileSaver().get());
    case Navigation::PageKind::Saved:
        return LibraryPages::savedView(model, player, theme, fileSaver().get());
    case Navigation::PageKind::Learn:
        return LibraryPages::learnView(model, player, theme);
    case Navigation::PageKind::Offline:
        return LibraryPages::offlineView(model, player, theme);
    case Navigation::PageKind::Settings:
        break;
    }
    return settingsPage(model, player, theme);
}

QMessageBox* RootView::alert() const
{
    return m_alert->box();
}

bool RootView::isPlayerShown() const
{
    return m_sheet && m_sheet->isPresented();
}

void RootView::showPlayer()
{
    if (isPlayerShown()) {
        return;
    }
    m_sheet = SheetHost::of(m_theme, this);
    if (!m_sheet) {
        return;
    }
    m_sheet->present(
        newPlayerScreen(m_model, m_player, m_theme),
        SheetHost::CancelItem{QString(), QStringLiteral("Keep browsing"), QStringLiteral("Keep browsing")});
    restackOverlays();
}

void RootView::hidePlayer()
{
    if (m_sheet) {
        m_sheet->dismiss();
    }
}

void RootView::openLink(const QString& link)
{
    const DeepLink::LinkRoute route =
        DeepLink::route(link, m_model.practices(), m_player.practice().has_value(), m_launch.refreshing());
    switch (route.action) {
    case DeepLink::LinkAction::Ignore:
        return;
    case DeepLink::LinkAction::Keep:
        m_launch.keep(link);
        return;
    case DeepLink::LinkAction::ShowPlayer:
        showPlayer();
        return;
    case DeepLink::LinkAction::Start:
        m_model.run([view = QPointer<RootView>(this), player = &m_player, practice = *route.practice] {
            return startLinked(view, player, practice);
        });
        return;
    }
}

QCoro::Task<void> RootView::startLinked(QPointer<RootView> view, PlayerModel* player, Practice practice)
{
    co_await player->start(std::move(practice));
    // The session may have ended while its recording loaded: an empty player is nothing to show.
    if (view && player->practice()) {
        view->showPlayer();
    }
}

void RootView::sceneChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        m_player.saveCheckpoint(true);
    }
}

void RootView::launchTask()
{
    if (!LaunchGate::refreshes(m_model.preferences().server)) {
        return;
    }
    const bool wasBusy = m_model.busy();
    m_model.run([model = &m_model] { return model->refreshCatalog(); });
    m_launch.refreshAsked(wasBusy, m_model.busy());
}

void RootView::busyChanged()
{
    refreshToolbar();
    const QString link = m_launch.busyChanged(m_model.busy());
    if (!link.isEmpty()) {
        openLink(link);
    }
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    adoptWindow();
    if (!event->spontaneous() && m_launch.launch()) {
        m_alert->refresh();
        launchTask();
    }
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    restackOverlays();
}

void RootView::adoptWindow()
{
    // The overlays belong above everything the window shows, sheets included, so they live on the
    // window itself rather than inside this view.
    QWidget* host = window();
    if (host == m_overlayHost) {
        return;
    }
    if (m_overlayHost) {
        m_overlayHost->removeEventFilter(this);
    }
    m_overlayHost = host;
    host->installEventFilter(this);
    if (m_quiet && m_failure && m_quiet->parentWidget() != host) {
        m_quiet->setParent(host);
        m_failure->setParent(host);
    }
    restackOverlays();
}

void RootView::restackOverlays()
{
    QWidget* host = m_overlayHost ? m_overlayHost.data() : this;
    if (!m_quiet || !m_failure) {
        return;
    }
    for (SheetHost* sheet : host->findChildren<SheetHost*>(Qt::FindDirectChildrenOnly)) {
        // A sheet raises itself whenever it is presented; each time, the overlays go back on top.
        sheet->installEventFilter(this);
    }
    m_quiet->setGeometry(host->rect());
    m_quiet->setVisible(m_player.quietComplete());
    m_failure->setVisible(m_model.fatal());
    m_failure->place();
    if (m_quiet->isVisible()) {
        m_quiet->raise();
    }
    if (m_failure->isVisible()) {
        m_failure->raise();
    }
}

bool RootView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && qobject_cast<SheetHost*>(watched)) {
        QMetaObject::invokeMethod(this, &RootView::restackOverlays, Qt::QueuedConnection);
    }
    if (watched == m_overlayHost) {
        switch (event->type()) {
        case QEvent::Resize:
            restackOverlays();
            break;
        case QEvent::ChildAdded:
            // A sheet opened by a page is a new child of the window: keep the overlays above it.
            QMetaObject::invokeMethod(this, &RootView::restackOverlays, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veska
