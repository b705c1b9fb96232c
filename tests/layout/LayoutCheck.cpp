// Every screen at the smallest window and at a laptop's, with normal and large text: nothing meant to be
// read or used lies outside its window or outside what its scroll area can show, and no text is cut.
// Runs the real application's windows offscreen with the registered fonts and writes each screen it
// checked to build/tests/screenshots/layout-*.png.

#include "core/RecordKinds.h"
#include "design/CardSheet.h"
#include "design/Eyebrow.h"
#include "design/IconChip.h"
#include "design/Navigator.h"
#include "design/RoundIcon.h"
#include "design/SheetHost.h"
#include "design/Typography.h"
#include "player/PlayerView.h"
#include "records/EntryView.h"
#include "records/GroupDetail.h"
#include "records/ObservationView.h"
#include "records/RoutineStepEditor.h"
#include "records/SyncView.h"
#include "shell/PracticeDetail.h"
#include "shell/RootView.h"
#include "shell/VeskaApp.h"
#include "support/FakeNotificationCentre.h"
#include "tests/shell/ShellWidgetFixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace veska::test {
namespace {

struct WindowSize {
    const char* name;
    QSize size;
};

const WindowSize sizes[] = {{"800x600", QSize(800, 600)}, {"1280x800", QSize(1280, 800)}};

bool meantToBeSeen(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget)) {
        // The scroll bars of a scroll area are its own business.
        return !qobject_cast<const QScrollBar*>(widget);
    }
    // The painted chips and eyebrows elide what does not fit.
    if (qobject_cast<const IconChip*>(widget) || qobject_cast<const Eyebrow*>(widget)) {
        return true;
    }
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->text().isEmpty();
}

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    if (const auto* chip = qobject_cast<const IconChip*>(widget)) {
        text = chip->label();
    }
    if (text.isEmpty()) {
        text = widget->accessibleName();
    }
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(widget->objectName(), text.left(40), QString::fromLatin1(widget->metaObject()->className()));
}

/// What is wrong with how `widget` lies in `window`, or the empty text.
QString problemOf(const QWidget* widget, const QWidget* window)
{
    // Whole by its own measure: a label's or a button's text needs its size hint.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1) {
                return QStringLiteral("text cut at the bottom");
            }
        } else if (label->sizeHint().width() > label->width() + 1) {
            return QStringLiteral("text cut at the side (%1 of %2 wide)")
                .arg(label->width())
                .arg(label->sizeHint().width());
        }
    } else if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const IconChip*>(widget) ||
               qobject_cast<const Eyebrow*>(widget)) {
        // What wraps may be narrower than it would like, as long as it is as tall as it then needs.
        const bool wraps = widget->hasHeightForWidth();
        const QSize need =
            wraps ? QSize(widget->minimumSizeHint().width(), widget->heightForWidth(widget->width()))
                  : widget->minimumSizeHint().expandedTo(widget->sizeHint());
        const int needHeight = wraps ? need.height() : widget->minimumSizeHint().height();
        // A record's text elided on purpose is read whole from the description.
        const bool elidesOnPurpose = !widget->accessibleDescription().isEmpty() &&
                                     widget->accessibleDescription() == widget->accessibleName();
        if ((need.width() > widget->width() + 1 && !elidesOnPurpose) || needHeight > widget->height() + 1) {
            return QStringLiteral("squeezed to %1x%2, needs %3x%4")
                .arg(widget->width())
                .arg(widget->height())
                .arg(need.width())
                .arg(need.height());
        }
    }
    // Inside every ancestor, unless the ancestor is a scroll area's view that can scroll to it.
    QRect box(QPoint(0, 0), widget->size());
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent;
         child = parent, parent = parent->parentWidget()) {
        box.translate(child->pos());
        if (box.isEmpty()) {
            return QStringLiteral("no room at all");
        }
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            const QRect view = parent->rect();
            const bool outsideTopOrBottom = box.top() < view.top() - 1 || box.bottom() > view.bottom() + 1;
            const bool outsideSides = box.left() < view.left() - 1 || box.right() > view.right() + 1;
            if (outsideSides && (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                                 area->horizontalScrollBar()->maximum() == 0)) {
                return QStringLiteral("beyond the side of %1, which does not scroll sideways")
                    .arg(area->objectName());
            }
            if (outsideTopOrBottom && (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                                       area->verticalScrollBar()->maximum() == 0)) {
                return QStringLiteral("below or above what %1 shows, which does not scroll")
                    .arg(area->objectName());
            }
            // Reachable by scrolling: from here on only the view itself has to fit.
            box = view;
            continue;
        }
        if (parent->isWindow() && parent != window) {
            // A window of its own over this one (a dialog): it has to lie within this window, and
            // what it holds within it.
            const QRect own(parent->mapToGlobal(QPoint(0, 0)), parent->size());
            const QRect main(window->mapToGlobal(QPoint(0, 0)), window->size());
            if (!main.adjusted(-1, -1, 1, 1).contains(own)) {
                return QStringLiteral("in %1, which reaches beyond the window").arg(parent->objectName());
            }
        }
        const QRect inside = parent->rect();
        if (!inside.adjusted(-1, -1, 1, 1).contains(box)) {
            return QStringLiteral("cut by %1 (%2): at %3,%4 %5x%6 in %7x%8")
                .arg(parent->objectName(), QString::fromLatin1(parent->metaObject()->className()))
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(inside.width())
                .arg(inside.height());
        }
        if (parent == window || parent->isWindow()) {
            break;
        }
    }
    return {};
}

/// Whether all of `widget` is on screen right now, without scrolling anything.
bool shownWhole(const QWidget* widget)
{
    QRect visible(QPoint(0, 0), widget->size());
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        visible = visible.translated(child->pos()).intersected(parent->rect());
    }
    return widget->isVisible() && visible.size() == widget->size();
}

/// The model with a way to put in records of the test's own (as a sync would).
class RecordsModel : public CatalogModel {
public:
    using AppModel::setConflicts;
    using AppModel::setRecords;
    using CatalogModel::CatalogModel;
};

/// A model whose records the test gives directly, with its theme and player.
struct ShellTestModel {
    TempDir dir;
    double uptime = 100;
    AppEnvironment environment;
    std::unique_ptr<RecordsModel> model;
    std::unique_ptr<Theme> theme;
    std::unique_ptr<PlayerModel> player;

    ShellTestModel()
    {
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        model = std::make_unique<RecordsModel>(environment);
        theme = std::make_unique<Theme>();
        ThemeBinding::follow(*theme, *model);
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime, false));
    }
};

struct LayoutCheck : ::testing::TestWithParam<bool> {
    TempDir dir;
    double uptime = 100;
    std::unique_ptr<VeskaApp> app;
    QStringList failures;
    int starts = 0;

    void SetUp() override { Fonts::registerApplicationFonts(); }

    void TearDown() override
    {
        app.reset();
        settle();
    }

    bool largeText() const { return GetParam(); }

    void start(const WindowSize& size, const QString& language = QStringLiteral("en"))
    {
        AppEnvironment environment;
        // A new profile each time: the records' key lives in this start's in-memory keyring.
        environment.storageRoot = dir.path() + QStringLiteral("/Veska%1").arg(++starts);
        environment.secrets = std::make_shared<MemorySecretStore>();
        app = std::make_unique<VeskaApp>(
            environment, fakePlayerEnvironment(&uptime), [](const QString&, Clock) {
                return std::unique_ptr<NotificationCentre>(std::make_unique<FakeNotificationCentre>());
            });
        app->model().updatePreferences([&](Preferences& p) {
            p.largeText = largeText();
            p.language = language;
        });
        app->showMainWindow();
        app->mainWindow()->resize(size.size);
        settle(20);
    }

    /// Checks every visible part of `window` and writes what it showed.
    void check(QWidget* window, const QString& screen, const WindowSize& size)
    {
        settle(20);
        const QString name = QStringLiteral("layout-%1-%2-%3")
                                 .arg(screen, QString::fromLatin1(size.name),
                                      largeText() ? QStringLiteral("large") : QStringLiteral("normal"));
        screenshot(*window, name);
        // What lies under an open sheet waits there, covered whole; the topmost sheet is what is checked.
        QWidget* layer = window;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (QWidget* sheet : layer->findChildren<QWidget*>()) {
                if (sheet->isVisible() &&
                    (qobject_cast<SheetHost*>(sheet) || qobject_cast<CardSheet*>(sheet))) {
                    layer = sheet;
                    deeper = true;
                    break;
                }
            }
        }
        for (QWidget* widget : layer->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !meantToBeSeen(widget)) {
                continue;
            }
            const QString problem = problemOf(widget, window);
            if (!problem.isEmpty()) {
                failures << name + QStringLiteral(": ") + nameOf(widget) + QStringLiteral(": ") + problem;
            }
        }
    }

    void startPractice(const QString& id)
    {
        const Practice* practice = findPractice(app->model().practices(), id);
        ASSERT_NE(practice, nullptr);
        app->model().run([p = &app->player(), practice = *practice] { return p->start(practice); });
        QElapsedTimer timer;
        timer.start();
        do {
            settle(5);
        } while (app->model().busy() && timer.elapsed() < 5000);
        ASSERT_TRUE(app->player().practice().has_value());
        // A practice without sound opens the audio notice and waits for it; it is checked on its own.
        app->player().setMediaNotice(false);
        settle();
        if (app->player().paused()) {
            app->player().resume();
        }
    }

    void play(double seconds)
    {
        for (int tick = 0; tick < int(seconds * 4); ++tick) {
            uptime += 0.25;
            app->player().tick();
        }
    }

    PlayerView* playerView()
    {
        auto* host = app->mainWindow()->findChild<SheetHost*>(QStringLiteral("SheetHost"));
        return host ? qobject_cast<PlayerView*>(host->content()) : nullptr;
    }

    void reportFailures()
    {
        EXPECT_TRUE(failures.isEmpty()) << failures.size() << " problems:\n"
                                        << failures.join(QLatin1Char('\n')).toStdString();
        failures.clear();
    }
};

TEST_P(LayoutCheck, EverySidebarPageInEveryLanguage)
{
    for (const WindowSize& size : sizes) {
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("hi"), QStringLiteral("gu")}) {
            start(size, language);
            RootView* root = app->rootView();
            for (int row = 0; row < root->sidebar()->count(); ++row) {
                const QString page = root->sidebar()->item(row)->data(Qt::UserRole).toString().toLower();
                root->sidebar()->setCurrentRow(row);
                // The pages' content stays English: one language is enough beyond Today.
                if (language != QLatin1String("en") && row > 0) {
                    continue;
                }
                check(app->mainWindow(), page + QLatin1Char('-') + language, size);
            }
            app.reset();
            settle();
        }
    }
    reportFailures();
}

TEST_P(LayoutCheck, PracticeDetailJournalEditorsAndSettings)
{
    for (const WindowSize& size : sizes) {
        start(size);
        RootView* root = app->rootView();
        const Practice* practice = findPractice(app->model().practices(), QStringLiteral("square-breathing"));
        ASSERT_NE(practice, nullptr);
        root->detail()->push(new PracticeDetail(app->model(), app->player(), app->theme(), *practice));
        check(app->mainWindow(), QStringLiteral("practice-detail"), size);
        root->detail()->push(new EntryView(app->model(), app->theme(), std::nullopt));
        check(app->mainWindow(), QStringLiteral("journal-entry"), size);

        startPractice(QStringLiteral("square-breathing"));
        play(40);
        app->player().finish(false);
        settle();
        const RecordList completions = app->model().recordsOfKind(RecordKind::completion);
        ASSERT_FALSE(completions.empty());
        root->detail()->push(new ObservationView(app->model(), app->theme(), completions.front()));
        check(app->mainWindow(), QStringLiteral("observation"), size);

        app->openSettings();
        app->settingsWindow()->resize(size.size);
        check(app->settingsWindow(), QStringLiteral("settings-window"), size);
        app.reset();
        settle();
    }
    reportFailures();
}

TEST_P(LayoutCheck, ThePlayerItsPanelNoticeImageryAndEnd)
{
    for (const WindowSize& size : sizes) {
        start(size);
        startPractice(QStringLiteral("square-breathing"));
        app->rootView()->showPlayer();
        PlayerView* view = playerView();
        ASSERT_NE(view, nullptr);
        check(app->mainWindow(), QStringLiteral("player-live"), size);
        // The transport is never scrolled away, whatever the window and text size.
        for (QWidget* control : std::initializer_list<QWidget*>{view->finishButton(), view->playPauseButton(),
                                                                view->voiceButton()}) {
            EXPECT_TRUE(shownWhole(control)) << size.name << ' ' << control->objectName().toStdString();
        }

        view->setMixer(true);
        check(app->mainWindow(), QStringLiteral("player-sound-panel"), size);
        // The whole scrolling face, beyond what the sheet shows at once.
        screenshot(*view->widget(),
                   QStringLiteral("layout-player-sound-panel-whole-%1-%2")
                       .arg(QString::fromLatin1(size.name),
                            largeText() ? QStringLiteral("large") : QStringLiteral("normal")));
        view->setMixer(false);

        app->player().setMediaNotice(true);
        check(app->mainWindow(), QStringLiteral("player-notice"), size);
        app->player().setMediaNotice(false);

        view->setScene(true);
        check(app->mainWindow(), QStringLiteral("player-imagery"), size);
        view->setScene(false);

        app->player().finish(false);
        check(app->mainWindow(), QStringLiteral("player-ended"), size);
        app.reset();
        settle();
    }
    reportFailures();
}

// Texts from records are whatever a person or a server wrote: a 100,000-character name or title, a
// rating of 1e308, a routine of 20,003 entries, a server's copy in conflict. Each stays inside its row.
TEST_P(LayoutCheck, OutsizedRecordTextsStayInsideTheirRows)
{
    ShellTestModel shell;
    const QString huge = QString(100000, QLatin1Char('W'));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    JSONArray ids;
    for (int i = 0; i < 20003; ++i) {
        ids.push_back(JSONValue("comfortable-breathing"));
    }
    const auto record = [](const QString& kind, SharedPayload payload) {
        LocalRecord made;
        made.id = AppModel::newID();
        made.kind = kind;
        made.payload = std::move(payload);
        return made;
    };
    RecordList records;
    records.push_back(record(RecordKind::journal, SharedPayload{{PayloadKey::type, JSONValue(huge)},
                                                                {PayloadKey::note, JSONValue(huge)},
                                                                {PayloadKey::rating, JSONValue(1e308)},
                                                                {PayloadKey::date, JSONValue(today)}}));
    const QString journalID = records.back().id;
    LocalRecord routine =
        record(RecordKind::routine,
               SharedPayload{{PayloadKey::name, JSONValue(huge)}, {PayloadKey::sessionIds, JSONValue(ids)}});
    const QString routineID = routine.id;
    records.push_back(std::move(routine));
    records.push_back(record(RecordKind::preset, SharedPayload{{PayloadKey::name, JSONValue(huge)}}));
    shell.model->setRecords(std::move(records));
    // The server's copy of the journal entry, as long as this device's.
    LocalRecord remote = record(RecordKind::journal, SharedPayload{{PayloadKey::note, JSONValue(huge)}});
    remote.id = journalID;
    shell.model->setConflicts({Conflict{journalID, remote}});
    // The routine's practice, under a title as long as the names.
    PracticeList practices = shell.model->practices();
    const auto entry = std::find_if(practices.begin(), practices.end(), [](const Practice& practice) {
        return practice.id == QLatin1String("comfortable-breathing");
    });
    ASSERT_NE(entry, practices.end());
    entry->title = huge;
    const Practice longTitled = *entry;
    shell.model->setPractices(std::move(practices));
    for (const WindowSize& size : sizes) {
        QWidget window;
        window.setObjectName(QStringLiteral("recordsWindow"));
        auto* root = new RootView(*shell.model, *shell.player, *shell.theme, &window);
        Typography::setScale(&window, largeText() ? Typography::largeTextScale : 1.0);
        window.resize(size.size);
        root->resize(size.size);
        window.show();
        settle(20);
        for (const QString& page : {QStringLiteral("Routines"), QStringLiteral("Journal"),
                                    QStringLiteral("Trends"), QStringLiteral("Saved")}) {
            root->select(page);
            check(&window, QStringLiteral("outsized-") + page.toLower(), size);
        }
        // Sync is reached from the settings; here it stands on the records' own navigator.
        root->detail()->push(new SyncView(*shell.model, *shell.theme));
        check(&window, QStringLiteral("outsized-sync"), size);
        root->detail()->pop();
        root->select(QStringLiteral("Routines"));
        root->detail()->push(new GroupDetail(*shell.model, *shell.player, *shell.theme, routineID));
        check(&window, QStringLiteral("outsized-routine"), size);
        root->detail()->push(new RoutineStepEditor(*shell.model, *shell.theme, routineID, longTitled));
        check(&window, QStringLiteral("outsized-step-editor"), size);
    }
    reportFailures();
}

INSTANTIATE_TEST_SUITE_P(Text, LayoutCheck, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Large" : "Normal"; });

} // namespace
} // namespace veska::test
