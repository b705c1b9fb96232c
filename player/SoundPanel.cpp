#include "player/SoundPanel.h"

#include "core/AppModel.h"
#include "core/Breathing.h"
#include "design/BubbleMixer.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/Eyebrow.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/WeatherPicker.h"
#include "design/logic/Look.h"
#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

namespace {

double held(double level)
{
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
}

} // namespace

// ---- LevelRow ---------------------------------------------------------------------------------------

LevelRow::LevelRow(Theme& theme, const QString& name, const QString& icon, std::function<void(double)> moved,
                   std::function<void()> pressed, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_nameText(name), m_icon(icon)
{
    setObjectName(QStringLiteral("levelRow ") + name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_button = new RoundIcon(theme, icon, QStringLiteral("Mute ") + name, 40, false, this);
    row->addWidget(m_button);
    connect(m_button, &RoundIcon::clicked, this, [pressed] { pressed(); });

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_name = new QLabel(name, this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Typography::font(TextStyle::Caption, this));
    column->addWidget(m_name);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, steps);
    m_slider->setSingleStep(steps / 100);
    m_slider->setPageStep(steps / 10);
    m_slider->setAccessibleName(name + QStringLiteral(" level"));
    column->addWidget(m_slider);
    row->addLayout(column, 1);
    connect(m_slider, &QSlider::valueChanged, this, [moved](int value) { moved(double(value) / steps); });

    m_percent = new QLabel(QStringLiteral("0"), this);
    m_percent->setFont(Typography::font(TextStyle::Caption, this));
    m_percent->setFixedWidth(32);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_percent);

    connect(&m_theme, &Theme::paletteChanged, this, &LevelRow::restyle);
    restyle();
}

int LevelRow::percentOf(double level)
{
    // A small allowance keeps levels such as 0.29 (28.999… × 100) at their own whole percent.
    return int(std::floor(held(level) * 100 + 1e-9));
}

void LevelRow::show(double level, bool muted)
{
    const int value = int(std::lround(held(level) * steps));
    if (m_slider->value() != value && !m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(value);
    }
    m_percent->setText(QString::number(percentOf(level)));
    if (muted != m_muted) {
        m_muted = muted;
        restyle();
    }
    m_button->setIcon(muted ? QStringLiteral("mute") : m_icon);
    m_button->setLabel((muted ? QStringLiteral("Unmute ") : QStringLiteral("Mute ")) + m_nameText);
}

void LevelRow::restyle()
{
    const Palette& p = m_theme.palette();
    QPalette names = m_name->palette();
    names.setColor(QPalette::WindowText, m_muted ? Theme::secondary(p) : Theme::primary(p));
    m_name->setPalette(names);
    QPalette percent = m_percent->palette();
    percent.setColor(QPalette::WindowText, Theme::secondary(p));
    m_percent->setPalette(percent);
    QPalette slider = m_slider->palette();
    slider.setColor(QPalette::Highlight, p.accentColor);
    m_slider->setPalette(slider);
}

// ---- SoundPanel -------------------------------------------------------------------------------------

const std::vector<int>& SoundPanel::fadeOptions()
{
    static const std::vector<int> options{0, 5, 10, 30, 60};
    return options;
}

QString SoundPanel::fadeLabel(int seconds)
{
    return seconds == 0 ? QStringLiteral("Off") : QString::number(seconds) + QStringLiteral("s");
}

SoundPanel::SoundPanel(AppModel& model, PlayerModel& player, Theme& theme, MixName mixName, QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme), m_mixName(std::move(mixName))
{
    setObjectName(QStringLiteral("soundPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Right now: a changed rating is written at once so that it survives an interruption.
    column->addWidget(new Eyebrow(theme, QStringLiteral("Right now"), this));
    m_rating = new WeatherPicker(theme, QString(), player.beforeRating(), this);
    m_rating->setObjectName(QStringLiteral("rightNowPicker"));
    column->addWidget(m_rating);
    connect(m_rating, &WeatherPicker::stressChanged, this, [this](int stress) {
        m_player.setBeforeRating(stress);
        m_player.saveCheckpoint(true);
    });

    // Pattern and display, for breathing practices only.
    m_breathing = new QWidget(this);
    m_breathing->setObjectName(QStringLiteral("breathingSection"));
    auto* breathing = new QVBoxLayout(m_breathing);
    breathing->setContentsMargins(0, 0, 0, 0);
    breathing->setSpacing(14);
    breathing->addWidget(new Eyebrow(theme, QStringLiteral("Pattern"), m_breathing));
    auto* patterns = new ChipStrip(m_breathing);
    patterns->setObjectName(QStringLiteral("patternChips"));
    const auto& labels = Breathing::patternLabels();
    for (const QString& key : Breathing::patterns()) {
        const auto found = labels.find(key);
        auto* chip =
            new ChipToggle(theme, QStringLiteral("breath"), found != labels.end() ? found->second : key);
        chip->setObjectName(QStringLiteral("pattern ") + key);
        patterns->addChip(chip);
        m_patternChips.push_back(chip);
        connect(chip, &ChipToggle::clicked, this, [this, key] { m_player.setPattern(key); });
    }
    breathing->addWidget(patterns);
    breathing->addWidget(new IconChip(QStringLiteral("alert"),
                                      QStringLiteral("Holds optional · stop if dizzy"), std::nullopt,
                                      m_breathing),
                         0, Qt::AlignLeft);
    breathing->addWidget(new Eyebrow(theme, QStringLiteral("Display"), m_breathing));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    const std::pair<QString, QString> displays[] = {{QStringLiteral("Circle"), QStringLiteral("breath")},
                                                    {QStringLiteral("Text"), QStringLiteral("note")},
                                                    {QStringLiteral("Static"), QStringLiteral("quiet")}};
    for (const auto& [value, icon] : displays) {
        auto* tile = new IconTile(theme, icon, value, false, std::nullopt, m_breathing);
        tile->setObjectName(QStringLiteral("display ") + value);
        tiles->addWidget(tile);
        m_displayTiles.push_back(tile);
        connect(tile, &IconTile::clicked, this, [this, value = value] { m_player.setDisplay(value); });
    }
    breathing->addLayout(tiles);
    column->addWidget(m_breathing);

    // Voice: the button toggles guidance; the slider stays usable either way.
    column->addWidget(new Eyebrow(theme, QStringLiteral("Voice"), this));
    m_voiceRow = new LevelRow(
        theme, QStringLiteral("Voice"), QStringLiteral("volume"),
        [this](double level) {
            m_player.setVoiceVolume(level);
            m_player.applyLevels();
        },
        [this] {
            m_player.setSessionVoice(!m_player.sessionVoice());
            m_player.applyLevels();
        },
        this);
    column->addWidget(m_voiceRow);

    column->addWidget(new Eyebrow(theme, QStringLiteral("Fade out"), this));
    auto* fades = new ChipStrip(this);
    fades->setObjectName(QStringLiteral("fadeChips"));
    for (int seconds : fadeOptions()) {
        auto* chip = new ChipToggle(theme, QStringLiteral("clock"), fadeLabel(seconds));
        chip->setObjectName(QStringLiteral("fade ") + QString::number(seconds));
        fades->addChip(chip);
        m_fadeChips.push_back(chip);
        connect(chip, &ChipToggle::clicked, this, [this, seconds] { m_player.setFadeSeconds(seconds); });
    }
    column->addWidget(fades);

    column->addWidget(new Eyebrow(theme, QStringLiteral("Mix"), this));
    m_masterRow = new LevelRow(
        theme, QStringLiteral("Master"), QStringLiteral("volume"),
        [this](double level) {
            m_player.setMaster(level);
            m_player.applyLevels();
        },
        [this] {
            m_player.setMaster(m_player.master() > 0 ? 0.0 : 0.6);
            m_player.applyLevels();
        },
        this);
    column->addWidget(m_masterRow);

    // The mixer and the rows are two views of the same six levels.
    m_mixer = new BubbleMixer(theme, m_levels, [this] {
        m_player.setLevels(LevelList(m_levels.begin(), m_levels.end()));
        m_player.applyLevels();
    });
    m_mixer->setObjectName(QStringLiteral("bubbleMixer"));
    m_mixer->setAccessibleName(
        QStringLiteral("Sound mixer. Drag a sound towards the centre to make it louder."));
    column->addWidget(m_mixer);

    const QStringList& keys = PlayerModel::layerKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const auto index = std::size_t(i);
        auto* row = new LevelRow(
            theme, Look::soundLabel(keys[i]), Look::soundIcon(keys[i]),
            [this, index](double level) { setLayer(index, level); },
            [this, index] {
                const LevelList& levels = m_player.levels();
                setLayer(index, index < levels.size() && levels[index] > 0 ? 0.0 : 0.3);
            },
            this);
        column->addWidget(row);
        m_layerRows.push_back(row);
    }
    column->addWidget(new IconChip(QStringLiteral("headphones"), QStringLiteral("Binaural needs headphones"),
                                   std::nullopt, this),
                      0, Qt::AlignLeft);

    auto* saveRow = new QHBoxLayout;
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("mixNameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Mix name"));
    m_nameField->setAccessibleName(QStringLiteral("Mix name"));
    m_nameField->setText(m_mixName.get());
    saveRow->addWidget(m_nameField, 1);
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_mixName.set(text); });
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("saveMixButton"));
    m_save->setAccessibleName(QStringLiteral("Save"));
    saveRow->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &SoundPanel::saveMix);
    connect(m_nameField, &QLineEdit::returnPressed, this, &SoundPanel::saveMix);
    column->addLayout(saveRow);

    for (auto signal :
         {&PlayerModel::beforeRatingChanged, &PlayerModel::patternChanged, &PlayerModel::displayChanged,
          &PlayerModel::sessionVoiceChanged, &PlayerModel::voiceVolumeChanged,
          &PlayerModel::fadeSecondsChanged, &PlayerModel::masterChanged, &PlayerModel::levelsChanged,
          &PlayerModel::practiceChanged}) {
        connect(&m_player, signal, this, &SoundPanel::refresh);
    }
    refresh();
}

void SoundPanel::setLayer(std::size_t index, double level)
{
    LevelList levels = m_player.levels();
    if (index >= levels.size()) {
        return;
    }
    levels[index] = level;
    m_player.setLevels(levels);
    m_player.applyLevels();
}

void SoundPanel::saveMix()
{
    const QString name = m_nameField->text();
    m_mixName.set(name);
    bool saved = false;
    m_model.attempt([&] {
        m_player.saveMix(name);
        saved = true;
    });
    if (saved) {
        m_model.setMessage(QStringLiteral("Mix saved."));
    }
}

void SoundPanel::refresh()
{
    const auto& practice = m_player.practice();
    m_breathing->setVisible(practice && practice->mode == QStringLiteral("breathing"));
    if (m_rating->stress() != m_player.beforeRating()) {
        m_rating->setStress(m_player.beforeRating());
    }
    const QStringList& keys = Breathing::patterns();
    for (std::size_t i = 0; i < m_patternChips.size(); ++i) {
        m_patternChips[i]->setOn(m_player.pattern() == keys[int(i)]);
    }
    for (IconTile* tile : m_displayTiles) {
        tile->setOn(m_player.display() == tile->label());
    }
    for (std::size_t i = 0; i < m_fadeChips.size(); ++i) {
        m_fadeChips[i]->setOn(m_player.fadeSeconds() == double(fadeOptions()[i]));
    }
    m_voiceRow->show(m_player.voiceVolume(), !m_player.sessionVoice());
    m_masterRow->show(m_player.master(), !(m_player.master() > 0));
    const LevelList& levels = m_player.levels();
    for (std::size_t i = 0; i < m_layerRows.size(); ++i) {
        const double level = i < levels.size() ? levels[i] : 0.0;
        m_levels[i] = level;
        m_layerRows[i]->show(level, !(level > 0));
    }
    m_mixer->update();
    m_mixer->area()->update();
    if (m_nameField->text() != m_mixName.get()) {
        m_nameField->setText(m_mixName.get());
    }
}

} // namespace veska
