#include "player/PlayerView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/Eyebrow.h"
#include "design/Fonts.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/PaintedButton.h"
#include "design/RoundIcon.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/WeatherPicker.h"
#include "design/logic/Look.h"
#include "player/AudioNotice.h"
#include "player/BreathFigure.h"
#include "player/PersonalSceneView.h"
#include "player/QuietEnding.h"
#include "player/SoundPanel.h"
#include "player/logic/PlayerPresenter.h"
#include "records/EntryView.h"
#include "session/PlayerModel.h"

#include <QDateTime>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veska {

namespace {

QLabel* plainLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Titles and step texts come from the catalog, which a server may supply: never rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

/// The header's sound status: a chip drawn as a plain button (it opens the audio notice).
class SoundChipButton : public PaintedButton {
public:
    explicit SoundChipButton(QWidget* parent) : PaintedButton(parent) { setCursor(Qt::PointingHandCursor); }

    void setChip(const PlayerPresenter::SoundChip& chip, const QColor& tint)
    {
        if (chip.icon == m_chip.icon && chip.label == m_chip.label && tint == m_tint) {
            return;
        }
        const bool resized = chip.label != m_chip.label;
        m_chip = chip;
        m_tint = tint;
        if (resized) {
            updateGeometry();
        }
        update();
    }
    const PlayerPresenter::SoundChip& chip() const { return m_chip; }

    QSize sizeHint() const override
    {
        return IconChip::chipSize(m_chip.label, Typography::font(TextStyle::Caption, this)).toSize() +
               QSize(2, 2);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = Typography::font(TextStyle::Caption, this);
        const QSizeF size = IconChip::chipSize(m_chip.label, font);
        const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        IconChip::paintChip(painter, box, m_chip.icon, m_chip.label, m_tint, font);
        QPainterPath outline;
        outline.addRoundedRect(box, box.height() / 2, box.height() / 2);
        paintFocusRing(painter, outline, m_tint);
    }

private:
    PlayerPresenter::SoundChip m_chip;
    QColor m_tint;
};

/// One capsule per step: past ones small and faint, the current one long, later ones small.
class StepDots : public QWidget {
public:
    StepDots(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setDots(int count, int current)
    {
        if (count == m_count && current == m_current) {
            return;
        }
        m_count = count;
        m_current = current;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const int width = m_count <= 0 ? 0 : (m_count - 1) * (8 + spacing) + 22;
        return {width, 6};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Palette& p = m_theme.palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        double x = 0;
        for (int i = 0; i < m_count; ++i) {
            const double w = i == m_current ? 22 : 8;
            const QColor colour = i < m_current    ? Shapes::withOpacity(Theme::secondary(p), 0.3)
                                  : i == m_current ? p.accentColor
                                                   : Shapes::withOpacity(p.accentColor, 0.55);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(x, 0, w, 6), 3, 3);
            x += w + spacing;
        }
    }

private:
    static constexpr int spacing = 6;
    Theme& m_theme;
    int m_count = 0;
    int m_current = 0;
};

QString borderedStyle(const Palette& p, const QColor& text)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                          " border-radius: 8px; padding: 8px 14px; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:focus { border: 2px solid %4; }")
        .arg(text.name(), p.lineColor.name(), Shapes::withOpacity(p.raisedColor, 0.6).name(QColor::HexArgb),
             p.accentColor.name());
}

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

    // The page's own heading: the title and subtitle follow the loaded practice, in place.
    m_heading = new QWidget(this);
    m_heading->setObjectName(QStringLiteral("playerHeading"));
    auto* heading = new QVBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    m_subtitle = new Eyebrow(theme, QString(), m_heading);
    m_subtitle->setObjectName(QStringLiteral("playerSubtitle"));
    heading->addWidget(m_subtitle);
    m_titleLabel = plainLabel(QStringLiteral("playerTitleLabel"), m_heading);
    m_titleLabel->setWordWrap(true);
    heading->addWidget(m_titleLabel);
    m_heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_heading);

    m_faces = new QStackedWidget(this);
    m_faces->setObjectName(QStringLiteral("playerFaces"));
    m_live = buildLive();
    m_end = buildEnd();
    m_faces->addWidget(m_live);
    m_faces->addWidget(m_end);
    m_faces->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_faces);
    addStretch();

    m_quietEnding = new QuietEnding(player, this);

    const auto refreshAll = [this] { refresh(); };
    for (auto signal :
         {&PlayerModel::practiceChanged, &PlayerModel::elapsedChanged, &PlayerModel::pausedChanged,
          &PlayerModel::levelsChanged, &PlayerModel::queueChanged, &PlayerModel::patternChanged,
          &PlayerModel::displayChanged, &PlayerModel::quietChanged, &PlayerModel::feedbackChanged,
          &PlayerModel::lastCompletionChanged, &PlayerModel::afterRatingChanged}) {
        connect(&player, signal, this, refreshAll);
    }
    connect(&player, &PlayerModel::sessionVoiceChanged, this, [this] {
        refreshVoice();
        refresh();
    });
    connect(&player, &PlayerModel::mediaNoticeChanged, this, &PlayerView::present);
    connect(&player, &PlayerModel::mediaProblemChanged, this, &PlayerView::present);
    connect(&player, &PlayerModel::quietCompleteChanged, this, &PlayerView::present);
    connect(&model, &AppModel::preferencesChanged, this, refreshAll);
    connect(&theme, &Theme::changed, this, &PlayerView::restyle);
    restyle();
    refresh();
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

QString PlayerView::soundChipText() const
{
    return static_cast<const SoundChipButton*>(m_soundChip)->chip().label;
}

QWidget* PlayerView::buildLive()
{
    auto* live = new QWidget;
    live->setObjectName(QStringLiteral("liveContent"));
    auto* column = new QVBoxLayout(live);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* header = new QWidget(live);
    header->setObjectName(QStringLiteral("playerHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(10);
    m_routineChip = new IconChip(QStringLiteral("routine"), QString(), std::nullopt, header);
    m_routineChip->setObjectName(QStringLiteral("routineChip"));
    auto* sound = new SoundChipButton(header);
    sound->setObjectName(QStringLiteral("soundChipButton"));
    m_soundChip = sound;
    m_eyesChip =
        new IconChip(QStringLiteral("eye"), QStringLiteral("Eyes open is fine"), std::nullopt, header);
    m_eyesChip->setObjectName(QStringLiteral("eyesOpenChip"));
    for (QWidget* chip : std::initializer_list<QWidget*>{m_routineChip, m_soundChip, m_eyesChip}) {
        headerColumn->addWidget(chip, 0, Qt::AlignHCenter);
    }
    column->addWidget(header);
    connect(m_soundChip, &QAbstractButton::clicked, this, [this] { m_player.setMediaNotice(true); });

    m_figure = new BreathFigure(m_theme, live);
    column->addWidget(m_figure, 0, Qt::AlignHCenter);

    m_timerBlock = new QWidget(live);
    m_timerBlock->setObjectName(QStringLiteral("timerBlock"));
    auto* timerColumn = new QVBoxLayout(m_timerBlock);
    timerColumn->setContentsMargins(0, 0, 0, 0);
    timerColumn->setSpacing(4);
    m_timer = plainLabel(QStringLiteral("timerLabel"), m_timerBlock);
    m_timer->setAlignment(Qt::AlignHCenter);
    timerColumn->addWidget(m_timer, 0, Qt::AlignHCenter);
    auto* endRow = new QHBoxLayout;
    endRow->setSpacing(4);
    m_bell = new QLabel(m_timerBlock);
    m_bell->setObjectName(QStringLiteral("bellIcon"));
    m_endTime = plainLabel(QStringLiteral("endTimeLabel"), m_timerBlock);
    endRow->addStretch(1);
    endRow->addWidget(m_bell);
    endRow->addWidget(m_endTime);
    endRow->addStretch(1);
    timerColumn->addLayout(endRow);
    column->addWidget(m_timerBlock);

    m_stepCard = new Card(m_theme, live);
    m_stepCard->setObjectName(QStringLiteral("stepCard"));
    m_stepCard->setMaximumWidth(640);
    m_stepCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stepRow = new QWidget(m_stepCard);
    auto* stepRowLayout = new QHBoxLayout(stepRow);
    stepRowLayout->setContentsMargins(0, 0, 0, 0);
    stepRowLayout->setSpacing(4);
    m_counter = plainLabel(QStringLiteral("stepCounterLabel"), stepRow);
    m_clock = new QLabel(stepRow);
    m_clock->setObjectName(QStringLiteral("stepClockIcon"));
    m_untilNext = plainLabel(QStringLiteral("untilNextLabel"), stepRow);
    stepRowLayout->addWidget(m_counter);
    stepRowLayout->addStretch(1);
    stepRowLayout->addWidget(m_clock);
    stepRowLayout->addWidget(m_untilNext);
    m_stepCard->addContent(stepRow);
    stepRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_stepText = plainLabel(QStringLiteral("stepTextLabel"), m_stepCard);
    m_stepText->setWordWrap(true);
    m_stepText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* fade = new QGraphicsOpacityEffect(m_stepText);
    fade->setOpacity(1);
    m_stepText->setGraphicsEffect(fade);
    m_stepCard->addContent(m_stepText);
    m_dots = new StepDots(m_theme, m_stepCard);
    m_dots->setObjectName(QStringLiteral("stepDots"));
    m_stepCard->addContent(m_dots);
    auto* stepRowCentre = new QHBoxLayout;
    stepRowCentre->addStretch(0);
    stepRowCentre->addWidget(m_stepCard, 1);
    stepRowCentre->addStretch(0);
    column->addLayout(stepRowCentre);

    auto* controls = new QWidget(live);
    controls->setObjectName(QStringLiteral("playerControls"));
    controls->setMaximumWidth(560);
    controls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(16);
    m_finish = new QPushButton(QStringLiteral("Finish"), controls);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    m_playPause =
        new RoundIcon(m_theme, QStringLiteral("pause"), QStringLiteral("Pause"), 76, true, controls);
    m_playPause->setObjectName(QStringLiteral("playPauseButton"));
    m_voice = new QPushButton(QStringLiteral("Voice"), controls);
    m_voice->setObjectName(QStringLiteral("voiceButton"));
    for (QPushButton* button : {m_finish, m_voice}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setIconSize(QSize(16, 16));
    }
    controlRow->addWidget(m_finish, 1);
    controlRow->addWidget(m_playPause, 0);
    controlRow->addWidget(m_voice, 1);
    auto* controlsCentre = new QHBoxLayout;
    controlsCentre->addStretch(0);
    controlsCentre->addWidget(controls, 1);
    controlsCentre->addStretch(0);
    column->addLayout(controlsCentre);
    connect(m_finish, &QPushButton::clicked, this, [this] { m_player.finish(false); });
    connect(m_playPause, &RoundIcon::clicked, this, [this] {
        if (m_player.paused()) {
            m_player.resume();
        } else {
            m_player.pause();
        }
    });
    connect(m_voice, &QPushButton::clicked, this, [this] {
        // The new value stays even when the engine cannot start; the player says why in the message.
        m_player.setSessionVoice(!m_player.sessionVoice());
        m_player.applyLevels();
    });

    auto* chips = new ChipStrip(live);
    chips->setObjectName(QStringLiteral("modeChips"));
    m_quietChip = new ChipToggle(m_theme, QStringLiteral("quiet"), QStringLiteral("Quiet view"));
    m_quietChip->setObjectName(QStringLiteral("quietViewChip"));
    m_imageryChip = new ChipToggle(m_theme, QStringLiteral("image"), QStringLiteral("Imagery"));
    m_imageryChip->setObjectName(QStringLiteral("imageryChip"));
    m_mixerChip = new ChipToggle(m_theme, QStringLiteral("volume"), QStringLiteral("Sound mixer"));
    m_mixerChip->setObjectName(QStringLiteral("soundMixerChip"));
    for (ChipToggle* chip : {m_quietChip, m_imageryChip, m_mixerChip}) {
        chips->addChip(chip);
    }
    column->addWidget(chips, 0, Qt::AlignHCenter);
    connect(m_quietChip, &ChipToggle::clicked, this, [this] { m_player.setQuiet(!m_player.quiet()); });
    connect(m_imageryChip, &ChipToggle::clicked, this, [this] { setScene(true); });
    connect(m_mixerChip, &ChipToggle::clicked, this, [this] { setMixer(!m_mixer); });

    // The sound and display panel's host; its controls come with the panel itself.
    m_panel = new Card(m_theme, live);
    m_panel->setObjectName(QStringLiteral("soundPanelCard"));
    m_panel->setAccessibleName(QStringLiteral("Sound and display"));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_panel->addContent(
        new SoundPanel(m_model, m_player, m_theme,
                       {[this] { return m_mixName; }, [this](const QString& name) { m_mixName = name; }}),
        Qt::Alignment());
    column->addWidget(m_panel);
    return live;
}

QWidget* PlayerView::buildEnd()
{
    auto* end = new QWidget;
    end->setObjectName(QStringLiteral("completionContent"));
    auto* column = new QVBoxLayout(end);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* top = new QVBoxLayout;
    top->setSpacing(14);
    m_badge = new IconBadge(QStringLiteral("check"), 88, m_theme.palette().accentColor, end);
    m_badge->setObjectName(QStringLiteral("checkBadge"));
    top->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_feedbackChip = new IconChip(QStringLiteral("clock"), QString(), std::nullopt, end);
    m_feedbackChip->setObjectName(QStringLiteral("feedbackChip"));
    top->addWidget(m_feedbackChip, 0, Qt::AlignHCenter);
    column->addLayout(top);

    m_checkIn = new Card(m_theme, end);
    m_checkIn->setObjectName(QStringLiteral("checkInCard"));
    m_checkIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_picker =
        new WeatherPicker(m_theme, QStringLiteral("How do you feel now?"), m_player.afterRating(), m_checkIn);
    m_picker->setObjectName(QStringLiteral("checkInPicker"));
    m_picker->setSizePolicy(QSizePolicy::Expanding, m_picker->sizePolicy().verticalPolicy());
    m_checkIn->addContent(m_picker);
    column->addWidget(m_checkIn);
    connect(m_picker, &WeatherPicker::stressChanged, this, &PlayerView::chooseAfterRating);

    auto* links = new QHBoxLayout;
    links->setSpacing(10);
    m_noteTile =
        new IconTile(m_theme, QStringLiteral("note"), QStringLiteral("Note"), false, std::nullopt, end);
    m_noteTile->setObjectName(QStringLiteral("noteTile"));
    m_homeTile =
        new IconTile(m_theme, QStringLiteral("home"), QStringLiteral("Home"), false, std::nullopt, end);
    m_homeTile->setObjectName(QStringLiteral("homeTile"));
    for (IconTile* tile : {m_noteTile, m_homeTile}) {
        tile->setSizePolicy(QSizePolicy::Expanding, tile->sizePolicy().verticalPolicy());
        links->addWidget(tile, 1);
    }
    column->addLayout(links);
    connect(m_noteTile, &IconTile::clicked, this, [this] { pushPage(m_notePage); });
    connect(m_homeTile, &IconTile::clicked, this, [this] { pushPage(m_homePage); });
    column->addStretch(1);
    return end;
}

void PlayerView::refresh()
{
    const auto& practice = m_player.practice();
    const QString title = practice ? practice->title : QString();
    const QString subtitle = PlayerPresenter::subtitle(practice);
    if (m_titleLabel->text() != title) {
        m_titleLabel->setText(title);
    }
    if (m_subtitle->eyebrowText() != subtitle) {
        m_subtitle->setEyebrowText(subtitle);
    }
    m_titleLabel->setVisible(!title.isEmpty());
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_heading->setVisible(practice.has_value());

    QWidget* face = practice ? m_live : m_end;
    if (m_faces->currentWidget() != face) {
        // The page is as tall as the face it shows, not the taller of the two.
        QWidget* other = practice ? m_end : m_live;
        other->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        face->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_faces->setCurrentWidget(face);
        m_faces->adjustSize();
    }
    if (practice) {
        refreshLive();
    } else {
        refreshEnd();
    }
}

void PlayerView::refreshLive()
{
    const Practice& practice = *m_player.practice();
    const Palette& p = m_theme.palette();

    const auto& queue = m_player.queue();
    m_routineChip->setVisible(queue.has_value());
    if (queue && m_routineChip->label() != PlayerPresenter::routineLabel(*queue)) {
        m_routineChip->setLabel(PlayerPresenter::routineLabel(*queue));
    }
    const PlayerPresenter::SoundChip chip =
        PlayerPresenter::soundChip(practice, m_player.levels(), m_player.sessionVoice());
    static_cast<SoundChipButton*>(m_soundChip)->setChip(chip, chip.lit ? p.accentColor : Theme::secondary(p));
    const QString soundName = m_player.soundLabel() + QStringLiteral(". Sound options");
    if (m_soundChip->accessibleName() != soundName) {
        m_soundChip->setAccessibleName(soundName);
        m_soundChip->setToolTip(soundName);
    }
    m_eyesChip->setVisible(m_player.comfortFlag(ComfortKey::eyesOpen));

    PlayerPresenter::FigureInput in;
    in.mode = practice.mode;
    in.pattern = m_player.pattern();
    in.display = m_player.display();
    in.elapsed = m_player.elapsed();
    in.duration = practice.duration;
    in.paused = m_player.paused();
    in.reducedMotion = m_model.preferences().reducedMotion;
    in.verb = Look::verb(practice);
    m_figure->show(PlayerPresenter::figure(in), isVisible());

    const QString remaining = m_player.remainingText();
    m_timer->setText(remaining);
    const QString end = m_player.paused()
                            ? QStringLiteral("Paused")
                            : PlayerPresenter::endTime(m_player.remaining(), QDateTime::currentDateTime());
    m_endTime->setText(end);
    const QString timerName =
        remaining + QStringLiteral(", ") + (m_player.paused() ? end : QStringLiteral("ends at ") + end);
    if (m_timerBlock->accessibleName() != timerName) {
        m_timerBlock->setAccessibleName(timerName);
    }

    m_stepCard->setVisible(!m_player.quiet());
    const PlayerPresenter::StepCard card = PlayerPresenter::stepCard(
        practice.steps, m_player.currentStepIndex(), m_player.elapsed(), m_player.currentStepText());
    m_counter->setVisible(!card.counter.isEmpty());
    m_counter->setText(card.counter);
    m_clock->setVisible(card.untilNext.has_value());
    m_untilNext->setVisible(card.untilNext.has_value());
    m_untilNext->setText(card.untilNext.value_or(QString()));
    if (m_stepText->text() != card.text || !m_hasStepText) {
        const bool changed = m_hasStepText;
        m_hasStepText = true;
        m_stepText->setText(card.text);
        m_stepText->setAccessibleName(card.text.isEmpty() ? QStringLiteral("Step") : card.text);
        if (changed && isVisible() && !m_model.preferences().reducedMotion) {
            auto* effect = static_cast<QGraphicsOpacityEffect*>(m_stepText->graphicsEffect());
            auto* animation = new QPropertyAnimation(effect, "opacity", m_stepText);
            animation->setDuration(400);
            animation->setEasingCurve(QEasingCurve::InOutSine);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    m_dots->setVisible(card.dots > 0);
    static_cast<StepDots*>(m_dots)->setDots(card.dots, card.current);

    const bool paused = m_player.paused();
    const QString playIcon = paused ? QStringLiteral("play") : QStringLiteral("pause");
    if (m_playPause->iconName() != playIcon) {
        m_playPause->setIcon(playIcon);
        m_playPause->setLabel(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    }
    if (m_quietChip->isOn() != m_player.quiet()) {
        m_quietChip->setOn(m_player.quiet());
    }
    if (m_mixerChip->isOn() != m_mixer) {
        m_mixerChip->setOn(m_mixer);
    }
    refreshPanel();
}

void PlayerView::refreshPanel()
{
    const auto& practice = m_player.practice();
    m_panel->setVisible(m_mixer || (practice && practice->mode == QStringLiteral("audio")));
}

void PlayerView::refreshEnd()
{
    const QString feedback = m_player.feedback();
    m_feedbackChip->setVisible(!feedback.isEmpty());
    m_feedbackChip->setLabel(feedback);
    m_checkIn->setVisible(m_player.lastCompletion().has_value());
    if (m_picker->stress() != m_player.afterRating()) {
        m_picker->setStress(m_player.afterRating());
    }
}

void PlayerView::chooseAfterRating(int rating)
{
    const int before = m_player.afterRating();
    m_player.setAfterRating(rating);
    // Every choice is saved at once and replaces the earlier one in the same record; nothing chosen
    // and then "Skip" writes nothing.
    if (PlayerPresenter::checkInSaves(before, rating)) {
        m_player.saveAfterRating(rating);
    }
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

void PlayerView::refreshVoice()
{
    const Palette& p = m_theme.palette();
    const QColor tint = m_player.sessionVoice() ? p.accentColor : Theme::secondary(p);
    m_voice->setStyleSheet(borderedStyle(p, tint));
    m_voice->setIcon(Icons::icon(QStringLiteral("speaker.wave.2"), tint));
}

void PlayerView::restyle()
{
    const Palette& p = m_theme.palette();
    m_titleLabel->setFont(m_theme.displayFont(36));
    setTextColour(m_titleLabel, Theme::primary(p));

    QFont timer = Fonts::roundedFont(48);
    timer.setWeight(QFont::Light);
    m_timer->setFont(timer);
    // Every digit of the clock takes the widest digit's room, so the time does not shift as it counts.
    m_timer->setMinimumWidth(QFontMetrics(timer).horizontalAdvance(QStringLiteral("00:00")) + 4);
    setTextColour(m_timer, Theme::primary(p));
    const QFont caption = Typography::font(TextStyle::Caption, this);
    for (QLabel* label : {m_endTime, m_untilNext}) {
        label->setFont(caption);
        setTextColour(label, Theme::secondary(p));
    }
    const int iconSide = QFontMetrics(caption).height();
    m_bell->setPixmap(Icons::icon(QStringLiteral("bell"), Theme::secondary(p)).pixmap(iconSide, iconSide));
    m_clock->setPixmap(Icons::icon(QStringLiteral("clock"), Theme::secondary(p)).pixmap(iconSide, iconSide));
    QFont counter = caption;
    counter.setWeight(QFont::DemiBold);
    m_counter->setFont(counter);
    setTextColour(m_counter, p.accentColor);
    QFont step = Fonts::serifFont(Typography::font(TextStyle::Title3, this).pixelSize());
    m_stepText->setFont(step);
    setTextColour(m_stepText, Theme::primary(p));

    m_finish->setStyleSheet(borderedStyle(p, p.accentColor));
    m_finish->setIcon(Icons::icon(QStringLiteral("checkmark"), p.accentColor));
    refreshVoice();
    m_badge->setTint(p.accentColor);
    m_feedbackChip->setTint(p.accentColor);
    m_routineChip->setTint(p.accentColor);
    m_eyesChip->setTint(Theme::secondary(p));
    refresh();
    update();
}

void PlayerView::setScene(bool open)
{
    if (m_scene == open) {
        return;
    }
    m_scene = open;
    present();
}

void PlayerView::setMixer(bool on)
{
    if (m_mixer == on) {
        return;
    }
    m_mixer = on;
    m_mixerChip->setOn(on);
    refreshPanel();
}

void PlayerView::resizeEvent(QResizeEvent* event)
{
    CanvasPage::resizeEvent(event);
    m_quietEnding->setGeometry(rect());
}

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

    if (m_player.mediaNotice() && !covered) {
        if (!m_notice) {
            m_notice = new AudioNotice(m_player, m_theme, this);
            connect(m_notice, &QDialog::finished, this, [this] {
                if (m_notice) {
                    m_notice->deleteLater();
                    m_notice = nullptr;
                }
                // Escape or the window's close: the person dismissed the notice without an answer.
                if (!m_closing && m_player.mediaNotice()) {
                    m_player.setMediaNotice(false);
                }
            });
            m_notice->open();
        }
    } else {
        closeNotice();
    }

    if (m_player.mediaProblem() && !covered) {
        if (!m_alert) {
            m_alert = new QMessageBox(this);
            m_alert->setObjectName(QStringLiteral("recordingAlert"));
            m_alert->setWindowTitle(QStringLiteral("Recording unavailable"));
            m_alert->setIcon(QMessageBox::NoIcon);
            m_alert->setTextFormat(Qt::PlainText);
            m_alert->setText(QStringLiteral("Recording unavailable"));
            m_alert->setInformativeText(*m_player.mediaProblem());
            if (auto* informative =
                    m_alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                // The reason carries the engine's or the server's words: plain text.
                informative->setTextFormat(Qt::PlainText);
                informative->setText(*m_player.mediaProblem());
            }
            QPushButton* soundscape =
                m_alert->addButton(QStringLiteral("Use a soundscape"), QMessageBox::AcceptRole);
            soundscape->setObjectName(QStringLiteral("useSoundscapeButton"));
            QPushButton* ok = m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
            ok->setObjectName(QStringLiteral("alertOkButton"));
            m_alert->setEscapeButton(ok);
            m_alert->setDefaultButton(ok);
            connect(m_alert, &QMessageBox::finished, this, [this, soundscape] {
                const bool fallback = m_alert && m_alert->clickedButton() == soundscape;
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
        } else if (auto* informative =
                       m_alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            informative->setText(*m_player.mediaProblem());
        }
    } else {
        closeAlert();
    }

    if (m_scene && !covered) {
        if (!m_sceneSheet) {
            m_sceneSheet = new QDialog(this);
            m_sceneSheet->setObjectName(QStringLiteral("imagerySheet"));
            m_sceneSheet->setWindowTitle(QStringLiteral("Imagery"));
            m_sceneSheet->setAccessibleName(QStringLiteral("Imagery"));
            auto* column = new QVBoxLayout(m_sceneSheet);
            column->setContentsMargins(0, 0, 0, 0);
            // A new scene each time the sheet opens, so its choices and its motion clock start afresh.
            if (const auto& practice = m_player.practice()) {
                QDialog* sheet = m_sceneSheet;
                column->addWidget(new PersonalSceneView(
                    m_model, m_player, m_theme, *practice, [sheet] { sheet->accept(); }, m_sceneSheet));
            } else {
                auto* done = new QPushButton(QStringLiteral("Done"), m_sceneSheet);
                done->setObjectName(QStringLiteral("imageryDoneButton"));
                column->addStretch(1);
                column->addWidget(done, 0, Qt::AlignRight);
                connect(done, &QPushButton::clicked, m_sceneSheet, &QDialog::accept);
            }
            connect(m_sceneSheet, &QDialog::finished, this, [this] {
                if (m_sceneSheet) {
                    m_sceneSheet->deleteLater();
                    m_sceneSheet = nullptr;
                }
                if (!m_closing) {
                    m_scene = false;
                }
            });
            m_sceneSheet->resize(480, 720);
            m_sceneSheet->open();
        }
    } else {
        closeScene();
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
