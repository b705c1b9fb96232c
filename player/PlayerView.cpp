#include "player/PlayerView.h"

#include "core/AppModel.h"
#include "design/Eyebrow.h"
#include "design/FocusOrder.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "player/AudioNotice.h"
#include "player/ImagerySheet.h"
#include "player/PlayerEndFace.h"
#include "player/PlayerLiveFace.h"
#include "player/PlayerWidgets.h"
#include "player/QuietEnding.h"
#include "player/RecordingAlert.h"
#include "player/logic/PlayerPresenter.h"
#include "records/EntryView.h"
#include "session/PlayerModel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace veska {

using PlayerWidgets::plainLabel;

namespace {

// The strip that holds the pinned transport: the page's background, so that the scrolled content
// passes under it, and a hairline where the two meet.
class TransportBar : public QWidget {
public:
    TransportBar(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("transportBar"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Palette& p = m_theme.palette();
        painter.fillRect(rect(), p.backgroundColor);
        painter.fillRect(QRect(0, 0, width(), 1), p.lineColor);
    }

private:
    Theme& m_theme;
};

} // namespace

QWidget* PlayerView::sessionEndedContent(const std::function<void()>& action, QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("sessionEndedContent"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(24);
    auto* title = plainLabel(QStringLiteral("sessionEndedTitle"), content);
    title->setText(QStringLiteral("Rest easy."));
    title->setFont(Typography::font(TextStyle::LargeTitle, parent));
    auto* line = plainLabel(QStringLiteral("sessionEndedLine"), content);
    line->setText(QStringLiteral("Your session has ended."));
    line->setFont(Typography::font(TextStyle::Body, parent));
    auto* button = new QPushButton(QStringLiteral("Return to Orlenby"), content);
    button->setObjectName(QStringLiteral("returnButton"));
    button->setCursor(Qt::PointingHandCursor);
    // White on black whatever the theme: the screen is meant to be dark in a dark room.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent;"
                                         " border: 1px solid rgba(255, 255, 255, 0.6); border-radius: 8px;"
                                         " padding: 8px 18px; }"
                                         "QPushButton:focus { border: 2px solid white; }"));
    QObject::connect(button, &QPushButton::clicked, content, [action] { action(); });
    for (QLabel* label : {title, line}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    column->addWidget(button, 0, Qt::AlignHCenter);
    return content;
}

PlayerView::PlayerView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent)
    : CanvasPage(theme, QString(), QString(), parent), m_model(model), m_player(player), m_theme(theme)
{
    setObjectName(QStringLiteral("playerView"));
    m_notePage = [this]() -> QWidget* { return new EntryView(m_model, m_theme, std::nullopt); };

    addContent(buildHeading());
    // One face shows at a time. Not a stacked widget: that is as tall as the taller face for a given
    // width, which leaves a gap over a short face.
    m_faces = new QWidget(this);
    m_faces->setObjectName(QStringLiteral("playerFaces"));
    auto* faces = new QVBoxLayout(m_faces);
    faces->setContentsMargins(0, 0, 0, 0);
    m_liveFace =
        new PlayerLiveFace(model, player, theme,
                           {[this] { return m_mixName; }, [this](const QString& name) { m_mixName = name; }});
    m_endFace = new PlayerEndFace(player, theme);
    faces->addWidget(m_liveFace);
    faces->addWidget(m_endFace);
    m_endFace->hide();
    m_faces->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_faces);
    addStretch();
    buildTransportBar();
    connect(m_liveFace, &PlayerLiveFace::imageryRequested, this, [this] { setScene(true); });
    connect(m_endFace, &PlayerEndFace::noteRequested, this, [this] { pushPage(m_notePage); });
    connect(m_endFace, &PlayerEndFace::homeRequested, this, [this] { pushPage(m_homePage); });

    m_quietEnding = new QuietEnding(player, this);

    const auto refreshAll = [this] { refresh(); };
    for (auto signal :
         {&PlayerModel::practiceChanged, &PlayerModel::elapsedChanged, &PlayerModel::pausedChanged,
          &PlayerModel::levelsChanged, &PlayerModel::queueChanged, &PlayerModel::patternChanged,
          &PlayerModel::displayChanged, &PlayerModel::quietChanged, &PlayerModel::feedbackChanged,
          &PlayerModel::lastCompletionChanged, &PlayerModel::afterRatingChanged,
          &PlayerModel::sessionVoiceChanged}) {
        connect(&player, signal, this, refreshAll);
    }
    connect(&player, &PlayerModel::practiceChanged, this, &PlayerView::followPractice);
    connect(&player, &PlayerModel::mediaNoticeChanged, this, &PlayerView::present);
    connect(&player, &PlayerModel::mediaProblemChanged, this, &PlayerView::present);
    connect(&player, &PlayerModel::quietCompleteChanged, this, &PlayerView::present);
    connect(&model, &AppModel::preferencesChanged, this, refreshAll);
    connect(&theme, &Theme::changed, this, &PlayerView::restyle);
    restyle();
    // The presentations open once the screen is on its way to the screen, never from its constructor.
    QMetaObject::invokeMethod(this, &PlayerView::present, Qt::QueuedConnection);
}

PlayerView::~PlayerView()
{
    m_closing = true;
    delete m_notice.data();
    delete m_alert.data();
    delete m_sceneSheet.data();
}

QWidget* PlayerView::buildHeading()
{
    // The page's own heading: the title and subtitle follow the loaded practice, in place.
    m_heading = new QWidget(this);
    m_heading->setObjectName(QStringLiteral("playerHeading"));
    auto* heading = new QVBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    m_subtitle = new Eyebrow(m_theme, QString(), m_heading);
    m_subtitle->setObjectName(QStringLiteral("playerSubtitle"));
    heading->addWidget(m_subtitle);
    m_titleLabel = plainLabel(QStringLiteral("playerTitleLabel"), m_heading);
    m_titleLabel->setWordWrap(true);
    heading->addWidget(m_titleLabel);
    m_heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return m_heading;
}

void PlayerView::buildTransportBar()
{
    m_transportBar = new TransportBar(m_theme, this);
    auto* row = new QHBoxLayout(m_transportBar);
    row->setContentsMargins(CanvasPage::padding, 12, CanvasPage::padding, 12);
    row->addStretch(0);
    row->addWidget(m_liveFace->transport(), 1);
    row->addStretch(0);
    m_transportBar->installEventFilter(this);
}

void PlayerView::placeTransport()
{
    // The transport is never scrolled away: the viewport ends above it, at whatever height the
    // buttons need at the current text size.
    const bool live = m_face == m_liveFace;
    const int height = live ? m_transportBar->sizeHint().height() : 0;
    if (viewportMargins().bottom() != height) {
        setViewportMargins(0, 0, 0, height);
    }
    m_transportBar->setVisible(live);
    if (live) {
        const QRect area = viewport()->geometry();
        m_transportBar->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    }
}

bool PlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_transportBar && event->type() == QEvent::LayoutRequest) {
        placeTransport();
    }
    return CanvasPage::eventFilter(watched, event);
}

// ---- Presentations, for the tests ------------------------------------------------------------------

AudioNotice* PlayerView::audioNotice() const
{
    return m_notice;
}

QMessageBox* PlayerView::recordingAlert() const
{
    return m_alert;
}

QDialog* PlayerView::imagerySheet() const
{
    return m_sceneSheet;
}

// ---- State ------------------------------------------------------------------------------------------

void PlayerView::refresh()
{
    const auto& practice = m_player.practice();
    const QString title = practice ? practice->title : QString();
    const QString subtitle = PlayerPresenter::subtitle(practice);
    if (m_titleLabel->text() != title) {
        m_titleLabel->setText(title);
    }
    // The page takes focus for scrolling: a screen reader names it after the practice (the one just
    // finished on the end face), never leaves it nameless.
    if (!title.isEmpty() || accessibleName().isEmpty()) {
        setPageName(title.isEmpty() ? QStringLiteral("Practice") : title);
    }
    if (m_subtitle->eyebrowText() != subtitle) {
        m_subtitle->setEyebrowText(subtitle);
    }
    m_titleLabel->setVisible(!title.isEmpty());
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_heading->setVisible(practice.has_value());

    QWidget* face = practice ? static_cast<QWidget*>(m_liveFace) : m_endFace;
    bool focusFace = false;
    if (m_face != face) {
        // Focus on the face that goes (the "Finish" just pressed) moves to the new face's first
        // control, the check-in after a session; Qt alone would move it past the whole face.
        // The live face's transport is pinned below the page, outside the face itself.
        QWidget* focus = QApplication::focusWidget();
        focusFace =
            focus && m_face &&
            (m_face->isAncestorOf(focus) || (m_face == m_liveFace && m_transportBar->isAncestorOf(focus)));
        QWidget* other = practice ? static_cast<QWidget*>(m_endFace) : m_liveFace;
        other->hide();
        face->show();
        m_face = face;
        placeTransport();
    }
    if (practice) {
        m_liveFace->refresh();
    } else {
        m_endFace->refresh();
    }
    if (focusFace) {
        // Once the whole change has landed: the completion that shows the check-in comes after the
        // practice is unloaded.
        QMetaObject::invokeMethod(
            this, [this] { focusFirstControl(m_face); }, Qt::QueuedConnection);
    }
}

void PlayerView::focusFirstControl(QWidget* root)
{
    if (QWidget* first = root ? FocusOrder::firstControl(root) : nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

void PlayerView::restyle()
{
    const Palette& p = m_theme.palette();
    m_titleLabel->setFont(m_theme.displayFont(36));
    PlayerWidgets::setTextColour(m_titleLabel, Theme::primary(p));
    m_liveFace->restyle();
    m_endFace->restyle();
    refresh();
    update();
}

void PlayerView::setMixer(bool on)
{
    m_liveFace->setMixer(on);
}

void PlayerView::setScene(bool open)
{
    if (m_scene == open) {
        return;
    }
    m_scene = open;
    present();
}

void PlayerView::pushPage(const PageFactory& factory)
{
    Navigator* navigator = Navigator::of(this);
    if (!factory || !navigator) {
        return;
    }
    if (QWidget* page = factory()) {
        navigator->push(page);
    }
}

void PlayerView::resizeEvent(QResizeEvent* event)
{
    CanvasPage::resizeEvent(event);
    placeTransport();
    m_quietEnding->setGeometry(rect());
}

// ---- Presentations ----------------------------------------------------------------------------------

void PlayerView::present()
{
    if (m_closing) {
        return;
    }
    // The quiet ending covers everything: what else is bound waits until it is dismissed.
    const bool covered = m_player.quietComplete();
    if (covered) {
        m_quietEnding->setGeometry(rect());
        m_quietEnding->raise();
    }
    presentNotice(covered);
    presentAlert(covered);
    presentScene(covered);
}

void PlayerView::presentNotice(bool covered)
{
    if (!m_player.mediaNotice() || covered) {
        closeNotice();
        return;
    }
    if (m_notice) {
        return;
    }
    m_notice = new AudioNotice(m_player, m_theme, this);
    connect(m_notice, &QDialog::finished, this, [this] {
        if (m_notice) {
            m_notice->deleteLater();
            m_notice = nullptr;
        }
        if (m_closing) {
            return;
        }
        // Escape or the window's close: the person dismissed the notice without an answer.
        if (m_player.mediaNotice()) {
            m_player.setMediaNotice(false);
        }
        focusFirstControl(this);
    });
    m_notice->open();
}

void PlayerView::presentAlert(bool covered)
{
    if (!m_player.mediaProblem() || covered) {
        closeAlert();
        return;
    }
    if (m_alert) {
        m_alert->setReason(*m_player.mediaProblem());
        return;
    }
    m_alert = new RecordingAlert(*m_player.mediaProblem(), this);
    connect(m_alert, &QMessageBox::finished, this, [this] {
        const bool fallback = m_alert && m_alert->soundscapeChosen();
        if (m_alert) {
            m_alert->deleteLater();
            m_alert = nullptr;
        }
        if (m_closing) {
            return;
        }
        m_player.setMediaProblem(std::nullopt);
        if (fallback) {
            // An engine that will not start becomes the model's message; the alert is gone.
            m_player.useFallbackSound();
        }
    });
    m_alert->open();
}

void PlayerView::presentScene(bool covered)
{
    if (!m_scene || covered) {
        closeScene();
        return;
    }
    if (m_sceneSheet) {
        return;
    }
    m_sceneSheet = new ImagerySheet(m_model, m_player, m_theme, this, m_headerFactory);
    connect(m_sceneSheet, &QDialog::finished, this, [this] {
        if (m_sceneSheet) {
            m_sceneSheet->deleteLater();
            m_sceneSheet = nullptr;
        }
        m_liveFace->setCovered(false);
        if (!m_closing) {
            m_scene = false;
        }
    });
    m_sceneSheet->open();
    // The sheet hides the figure and the timer: drawing them beneath it would repaint the sheet too.
    m_liveFace->setCovered(true);
}

void PlayerView::followPractice()
{
    // An imagery sheet left open shows what is loaded now: the next routine entry, or nothing.
    if (m_sceneSheet) {
        m_sceneSheet->follow(m_player.practice());
    }
}

void PlayerView::closeNotice()
{
    if (!m_notice) {
        return;
    }
    // Closed from here (an answer, or the cover): deleted later, as a tile's click may be on the stack.
    const QScopedValueRollback<bool> closing(m_closing, true);
    AudioNotice* notice = m_notice;
    m_notice = nullptr;
    notice->done(QDialog::Accepted);
    notice->deleteLater();
    // An answer: the session goes on from the player's first control, never from a bare container.
    focusFirstControl(this);
}

void PlayerView::closeAlert()
{
    if (!m_alert) {
        return;
    }
    const QScopedValueRollback<bool> closing(m_closing, true);
    QMessageBox* alert = m_alert;
    m_alert = nullptr;
    alert->done(QDialog::Accepted);
    alert->deleteLater();
}

void PlayerView::closeScene()
{
    if (!m_sceneSheet) {
        return;
    }
    const QScopedValueRollback<bool> closing(m_closing, true);
    QDialog* sheet = m_sceneSheet;
    m_sceneSheet = nullptr;
    sheet->done(QDialog::Accepted);
    sheet->deleteLater();
}

} // namespace veska
