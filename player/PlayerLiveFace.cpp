/*
 * Presents a running session and drives it. Most controls call the player, whose new state comes
 * back when the owner calls `refresh`; the mixer switch is the one choice kept here, and the
 * imagery chip only emits a signal. `PlayerPresenter` works out what the chips, the figure and the
 * step card show, and the refresh methods copy its results into the widgets. The voice button
 * stands apart: it follows its own signal and `restyle`, not `refresh`. The constructor sets no
 * text fonts or colours, so the owner calls `restyle` before the face is shown.
 */
#include "player/PlayerLiveFace.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/Fonts.h"
#include "design/IconChip.h"
#include "design/Icons.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Look.h"
#include "player/BreathFigure.h"
#include "player/PlayerWidgets.h"
#include "player/SoundChipButton.h"
#include "player/StepDots.h"
#include "player/logic/PlayerPresenter.h"
#include "session/PlayerModel.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

using PlayerWidgets::borderedStyle;
using PlayerWidgets::plainLabel;
using PlayerWidgets::setTextColour;

namespace {

/// Holds `widget` in the middle of a row, as wide as its maximum allows.
QLayout* centred(QWidget* widget)
{
    // Only the widget has a stretch factor, so it takes the width first; once it reaches its
    // maximum, the two spacers share what is left. The step card, at most 640 wide, gets 80 on
    // each side in a row of 800.
    auto* row = new QHBoxLayout;
    row->addStretch(0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

} // namespace

PlayerLiveFace::PlayerLiveFace(AppModel& model, PlayerModel& player, Theme& theme,
                               SoundPanel::MixName mixName, QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme)
{
    setObjectName(QStringLiteral("liveContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    column->addWidget(buildHeader());
    m_figure = new BreathFigure(m_theme, this);
    column->addWidget(m_figure, 0, Qt::AlignHCenter);
    column->addWidget(buildTimer());
    column->addLayout(buildStepCard());
    m_transport = buildTransport();
    column->addWidget(buildModeChips(), 0, Qt::AlignHCenter);
    column->addWidget(buildPanel(std::move(mixName)));

    // `refresh` does not touch the voice button, so without this connection its tint would keep
    // the old state until the next `restyle`. It is made after the building calls, since
    // `refreshVoice` needs `m_voice`.
    connect(&player, &PlayerModel::sessionVoiceChanged, this, &PlayerLiveFace::refreshVoice);
}

// Defined here and not in the header, where `SoundChipButton` is only declared: turning its
// pointer into one to the base class needs the full type. The same holds for `stepDots`.
QAbstractButton* PlayerLiveFace::soundChip() const
{
    return m_soundChip;
}

QString PlayerLiveFace::soundChipText() const
{
    return m_soundChip->chip().label;
}

QWidget* PlayerLiveFace::stepDots() const
{
    return m_dots;
}

QWidget* PlayerLiveFace::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("playerHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(10);
    m_routineChip = new IconChip(QStringLiteral("routine"), QString(), std::nullopt, header);
    m_routineChip->setObjectName(QStringLiteral("routineChip"));
    m_soundChip = new SoundChipButton(header);
    m_soundChip->setObjectName(QStringLiteral("soundChipButton"));
    m_eyesChip =
        new IconChip(QStringLiteral("eye"), QStringLiteral("Eyes open is fine"), std::nullopt, header);
    m_eyesChip->setObjectName(QStringLiteral("eyesOpenChip"));
    // The list's type is spelled out because the three pointers have different classes, from which
    // no common element type can be deduced.
    for (QWidget* chip : std::initializer_list<QWidget*>{m_routineChip, m_soundChip, m_eyesChip}) {
        headerColumn->addWidget(chip, 0, Qt::AlignHCenter);
    }
    // Only raises the player's flag. The screen listens for that flag's change and opens the
    // notice itself.
    connect(m_soundChip, &QAbstractButton::clicked, this, [this] { m_player.setMediaNotice(true); });
    return header;
}

QWidget* PlayerLiveFace::buildTimer()
{
    m_timerBlock = new QWidget(this);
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
    // Equal stretches at both ends keep the bell and the end time side by side in the middle,
    // whatever the length of the text.
    endRow->addStretch(1);
    endRow->addWidget(m_bell);
    endRow->addWidget(m_endTime);
    endRow->addStretch(1);
    timerColumn->addLayout(endRow);
    return m_timerBlock;
}

QLayout* PlayerLiveFace::buildStepCard()
{
    m_stepCard = new Card(m_theme, this);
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
    // Installed once at full opacity, so the text is plainly visible until its first fade.
    // `refreshStep` fetches this effect back from the label and casts it to this exact class, so
    // another kind of effect must not be put in its place.
    auto* fade = new QGraphicsOpacityEffect(m_stepText);
    fade->setOpacity(1);
    m_stepText->setGraphicsEffect(fade);
    m_stepCard->addContent(m_stepText);
    m_dots = new StepDots(m_theme, m_stepCard);
    m_dots->setObjectName(QStringLiteral("stepDots"));
    m_stepCard->addContent(m_dots);
    return centred(m_stepCard);
}

QWidget* PlayerLiveFace::buildTransport()
{
    // Not in the face's column: the screen pins it under the scrolling part (see `transport`).
    auto* controls = new QWidget(this);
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
    // The outer buttons have the same stretch and the middle one has none, so both sides get equal
    // widths and play/pause stays centred as long as their texts fit.
    controlRow->addWidget(m_finish, 1);
    controlRow->addWidget(m_playPause, 0);
    controlRow->addWidget(m_voice, 1);
    connect(m_finish, &QPushButton::clicked, this, [this] { m_player.finish(false); });
    connect(m_playPause, &RoundIcon::clicked, this, [this] {
        // The player is asked at the moment of the click, not the icon, so the button does the
        // right thing after a pause that came from elsewhere.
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
    return controls;
}

QWidget* PlayerLiveFace::buildModeChips()
{
    auto* chips = new ChipStrip(this);
    chips->setObjectName(QStringLiteral("modeChips"));
    m_quietChip = new ChipToggle(m_theme, QStringLiteral("quiet"), QStringLiteral("Quiet view"));
    m_quietChip->setObjectName(QStringLiteral("quietViewChip"));
    m_imageryChip = new ChipToggle(m_theme, QStringLiteral("image"), QStringLiteral("Imagery"));
    m_imageryChip->setObjectName(QStringLiteral("imageryChip"));
    // Opens the imagery sheet and is never on: an action, not a switch.
    m_imageryChip->setChoice(false);
    m_mixerChip = new ChipToggle(m_theme, QStringLiteral("volume"), QStringLiteral("Sound mixer"));
    m_mixerChip->setObjectName(QStringLiteral("soundMixerChip"));
    for (ChipToggle* chip : {m_quietChip, m_imageryChip, m_mixerChip}) {
        chips->addChip(chip);
    }
    // The quiet state belongs to the player and the mixer state to this face. In both cases the
    // click changes the state, and `refreshControls` brings the chip into line with it.
    connect(m_quietChip, &ChipToggle::clicked, this, [this] { m_player.setQuiet(!m_player.quiet()); });
    connect(m_imageryChip, &ChipToggle::clicked, this, &PlayerLiveFace::imageryRequested);
    connect(m_mixerChip, &ChipToggle::clicked, this, [this] { setMixer(!m_mixer); });
    return chips;
}

QWidget* PlayerLiveFace::buildPanel(SoundPanel::MixName mixName)
{
    // The sound and display panel's host; its controls come with the panel itself.
    m_panel = new Card(m_theme, this);
    m_panel->setObjectName(QStringLiteral("soundPanelCard"));
    m_panel->setAccessibleName(QStringLiteral("Sound and display"));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_panel->addContent(new SoundPanel(m_model, m_player, m_theme, std::move(mixName)), Qt::Alignment());
    return m_panel;
}

// Updates the chip and the panel itself, because the flag is not part of the player and no player
// signal would bring a `refresh`. It may be called with no practice loaded.
void PlayerLiveFace::setMixer(bool on)
{
    if (m_mixer == on) {
        return;
    }
    m_mixer = on;
    m_mixerChip->setOn(on);
    refreshPanel();
}

// The header, figure and step parts dereference the practice without a check, so calling this with
// none loaded is undefined behaviour. Under a cover the figure and the timer are skipped while the
// rest still follows the player.
void PlayerLiveFace::refresh()
{
    refreshHeader();
    if (!m_covered) {
        refreshFigure();
        refreshTimer();
    }
    refreshStep();
    refreshControls();
    refreshPanel();
}

void PlayerLiveFace::setCovered(bool covered)
{
    if (m_covered == covered) {
        return;
    }
    m_covered = covered;
    // The practice can be unloaded while the sheet is open, and `refreshFigure` would then
    // dereference an empty optional. With one loaded, the timer goes straight from the time it
    // showed when covered to the present one.
    if (!covered && m_player.practice()) {
        refreshFigure();
        refreshTimer();
    }
}

void PlayerLiveFace::refreshHeader()
{
    const Practice& practice = *m_player.practice();
    const Palette& p = m_theme.palette();
    const auto& queue = m_player.queue();
    m_routineChip->setVisible(queue.has_value());
    // Refreshes come with every change of the elapsed time, so the label is set only when its
    // words differ. Without a queue the chip is hidden and keeps its last label.
    if (queue && m_routineChip->label() != PlayerPresenter::routineLabel(*queue)) {
        m_routineChip->setLabel(PlayerPresenter::routineLabel(*queue));
    }
    const PlayerPresenter::SoundChip chip =
        PlayerPresenter::soundChip(practice, m_player.levels(), m_player.sessionVoice());
    // The tint goes in with the content on each refresh, which is why `restyle` does not set it:
    // after a theme change this chip gets its new colour from the `refresh` that follows.
    m_soundChip->setChip(chip, chip.lit ? p.accentColor : Theme::secondary(p));
    // A sound label of "Ocean" gives "Ocean. Sound options". The name and the tooltip are always
    // set together, so comparing the name alone is enough to spare both.
    const QString soundName = m_player.soundLabel() + QStringLiteral(". Sound options");
    if (m_soundChip->accessibleName() != soundName) {
        m_soundChip->setAccessibleName(soundName);
        m_soundChip->setToolTip(soundName);
    }
    m_eyesChip->setVisible(m_player.comfortFlag(ComfortKey::eyesOpen));
}

void PlayerLiveFace::refreshFigure()
{
    const Practice& practice = *m_player.practice();
    // Gathers plain values from the player, the practice and the preferences, so that the
    // presenter can work out the figure without knowing any widget. Anything new that the figure
    // depends on has to be added to this input.
    PlayerPresenter::FigureInput in;
    in.mode = practice.mode;
    in.pattern = m_player.pattern();
    in.display = m_player.display();
    in.elapsed = m_player.elapsed();
    in.duration = practice.duration;
    in.paused = m_player.paused();
    in.reducedMotion = m_model.preferences().reducedMotion;
    in.verb = Look::verb(practice);
    // `isVisible` is also false when a parent is hidden, so the figure is told whether it can
    // really be seen, not just whether this face was hidden.
    m_figure->show(PlayerPresenter::figure(in), isVisible());
}

void PlayerLiveFace::refreshTimer()
{
    const QString remaining = m_player.remainingText();
    m_timer->setText(remaining);
    // The end time is counted from the current clock time, so during a pause it would slip later
    // with each refresh; the word "Paused" takes its place.
    const QString end = m_player.paused()
                            ? QStringLiteral("Paused")
                            : PlayerPresenter::endTime(m_player.remaining(), QDateTime::currentDateTime());
    m_endTime->setText(end);
    // The whole block carries one spoken name. With "04:10" left and an end at "21:35" it reads
    // "04:10, ends at 21:35", and during a pause "04:10, Paused".
    const QString timerName =
        remaining + QStringLiteral(", ") + (m_player.paused() ? end : QStringLiteral("ends at ") + end);
    if (m_timerBlock->accessibleName() != timerName) {
        m_timerBlock->setAccessibleName(timerName);
    }
}

void PlayerLiveFace::refreshStep()
{
    // The quiet view hides the card, but everything in it is still updated below, so it is right
    // as soon as it is shown again.
    m_stepCard->setVisible(!m_player.quiet());
    const PlayerPresenter::StepCard card =
        PlayerPresenter::stepCard(m_player.practice()->steps, m_player.currentStepIndex(), m_player.elapsed(),
                                  m_player.currentStepText());
    m_counter->setVisible(!card.counter.isEmpty());
    m_counter->setText(card.counter);
    // The clock icon and its text depend on the same optional value, so neither is left standing
    // without the other.
    m_clock->setVisible(card.untilNext.has_value());
    m_untilNext->setVisible(card.untilNext.has_value());
    m_untilNext->setText(card.untilNext.value_or(QString()));
    // The flag lets the first text through even when it is empty. A new label is empty too, so
    // comparing the texts alone would find no change and the accessible name "Step" would never be
    // set.
    if (m_stepText->text() != card.text || !m_hasStepText) {
        // Takes the flag's old value before it is set: false for the very first text, which
        // therefore appears at once, and true for later ones, which may fade in.
        const bool changed = m_hasStepText;
        m_hasStepText = true;
        m_stepText->setText(card.text);
        m_stepText->setAccessibleName(card.text.isEmpty() ? QStringLiteral("Step") : card.text);
        if (changed && isVisible() && !m_model.preferences().reducedMotion) {
            auto* effect = static_cast<QGraphicsOpacityEffect*>(m_stepText->graphicsEffect());
            // The label already holds the new text, so this is a fade in from nothing over 400
            // milliseconds, with no fade out of the old step. The animation deletes itself when it
            // ends, and the label owns it in case the label goes first.
            auto* animation = new QPropertyAnimation(effect, "opacity", m_stepText);
            animation->setDuration(400);
            animation->setEasingCurve(QEasingCurve::InOutSine);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    m_dots->setVisible(card.dots > 0);
    m_dots->setDots(card.dots, card.current);
}

void PlayerLiveFace::refreshControls()
{
    const bool paused = m_player.paused();
    const QString playIcon = paused ? QStringLiteral("play") : QStringLiteral("pause");
    // The icon's name serves as the record of what the button shows, so icon and label must change
    // together. The button is built as "pause", so the first refresh of a running session leaves
    // it alone.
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
}

void PlayerLiveFace::refreshPanel()
{
    const auto& practice = m_player.practice();
    // An audio practice shows the panel even with the switch off, and the chip then stays off. Any
    // other practice needs the switch. The practice is checked first because `setMixer` can lead
    // here with none loaded.
    m_panel->setVisible(m_mixer || (practice && practice->mode == QStringLiteral("audio")));
}

void PlayerLiveFace::refreshVoice()
{
    // One tint serves both the style sheet and the icon: the accent colour with the voice on, the
    // secondary colour with it off.
    const Palette& p = m_theme.palette();
    const QColor tint = m_player.sessionVoice() ? p.accentColor : Theme::secondary(p);
    m_voice->setStyleSheet(borderedStyle(p, tint));
    m_voice->setIcon(Icons::icon(QStringLiteral("speaker.wave.2"), tint));
}

// Sets what depends on the theme alone, so it works with no practice loaded. It has to run again
// after each theme change, because the pixmaps and style sheets made here hold fixed colours and
// do not follow the palette.
void PlayerLiveFace::restyle()
{
    const Palette& p = m_theme.palette();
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
    // The two small icons are as tall as a line of the caption font, so they grow and shrink with
    // the text beside them.
    const int iconSide = QFontMetrics(caption).height();
    m_bell->setPixmap(Icons::icon(QStringLiteral("bell"), Theme::secondary(p)).pixmap(iconSide, iconSide));
    m_clock->setPixmap(Icons::icon(QStringLiteral("clock"), Theme::secondary(p)).pixmap(iconSide, iconSide));
    // A copy, so that the heavier weight stays with the counter and the other captions keep
    // theirs.
    QFont counter = caption;
    counter.setWeight(QFont::DemiBold);
    m_counter->setFont(counter);
    setTextColour(m_counter, p.accentColor);
    // Only the size comes from the title style, the typeface being the serif one. `pixelSize`
    // returns -1 for a font sized in points, so this relies on `Typography` giving sizes in
    // pixels.
    QFont step = Fonts::serifFont(Typography::font(TextStyle::Title3, this).pixelSize());
    m_stepText->setFont(step);
    setTextColour(m_stepText, Theme::primary(p));

    m_finish->setStyleSheet(borderedStyle(p, p.accentColor));
    m_finish->setIcon(Icons::icon(QStringLiteral("checkmark"), p.accentColor));
    // The voice tint depends on both the theme and the player, so the method that handles the
    // player's signal is used again here.
    refreshVoice();
    m_routineChip->setTint(p.accentColor);
    m_eyesChip->setTint(Theme::secondary(p));
}

} // namespace veska
