/*
 * Builds the controls for rating, breathing, voice, fade and sound levels and ties them to the
 * player in a loop: a control writes to the player, and the player's change signals run refresh(),
 * which puts the player's state back into the widgets. Changes of volume or level are followed by
 * applyLevels(). Two pieces of state sit beside that loop: the mix name, read and written through
 * m_mixName, and m_levels, the working copy shared with the bubble mixer, which refresh() refills
 * from the player.
 */
#include "player/SoundPanel.h"

#include "core/AppModel.h"
#include "core/Breathing.h"
#include "design/BubbleMixer.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/Eyebrow.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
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
#include <QVBoxLayout>

namespace veska {

const std::vector<int>& SoundPanel::fadeOptions()
{
    // The chips are made in this order and refresh() pairs m_fadeChips[i] with entry i, so the
    // list has to stay the same while a panel lives.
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
    addRightNow(column);
    column->addWidget(buildBreathing());
    addVoice(column);
    addFade(column);
    addMix(column);
    column->addLayout(buildSaveRow());

    // Connected once the widgets exist, because refresh() touches them without null checks. The
    // braced list needs one common pointer type, so a signal with other parameters must get its
    // own connect().
    for (auto signal :
         {&PlayerModel::beforeRatingChanged, &PlayerModel::patternChanged, &PlayerModel::displayChanged,
          &PlayerModel::sessionVoiceChanged, &PlayerModel::voiceVolumeChanged,
          &PlayerModel::fadeSecondsChanged, &PlayerModel::masterChanged, &PlayerModel::levelsChanged,
          &PlayerModel::practiceChanged}) {
        connect(&m_player, signal, this, &SoundPanel::refresh);
    }
    refresh();
}

void SoundPanel::addRightNow(QVBoxLayout* column)
{
    // Right now: a changed rating is written at once so that it survives an interruption.
    column->addWidget(new Eyebrow(m_theme, QStringLiteral("Right now"), this));
    m_rating = new WeatherPicker(m_theme, QString(), m_player.beforeRating(), this);
    m_rating->setObjectName(QStringLiteral("rightNowPicker"));
    column->addWidget(m_rating);
    connect(m_rating, &WeatherPicker::stressChanged, this, [this](int stress) {
        // The rating goes in before the checkpoint is saved; the other way round, the checkpoint
        // would be saved before the player had the new rating.
        m_player.setBeforeRating(stress);
        m_player.saveCheckpoint(true);
    });
}

QWidget* SoundPanel::buildBreathing()
{
    // Pattern and display, for breathing practices only.
    m_breathing = new QWidget(this);
    m_breathing->setObjectName(QStringLiteral("breathingSection"));
    auto* breathing = new QVBoxLayout(m_breathing);
    breathing->setContentsMargins(0, 0, 0, 0);
    breathing->setSpacing(14);
    breathing->addWidget(new Eyebrow(m_theme, QStringLiteral("Pattern"), m_breathing));
    auto* patterns = new ChipStrip(m_breathing);
    patterns->setObjectName(QStringLiteral("patternChips"));
    const auto& labels = Breathing::patternLabels();
    for (const QString& key : Breathing::patterns()) {
        // A pattern that has no label shows its key instead.
        const auto found = labels.find(key);
        auto* chip =
            new ChipToggle(m_theme, QStringLiteral("breath"), found != labels.end() ? found->second : key);
        chip->setObjectName(QStringLiteral("pattern ") + key);
        patterns->addChip(chip);
        // Position i here stands for Breathing::patterns()[i], which is how refresh() finds the
        // chip to light.
        m_patternChips.push_back(chip);
        connect(chip, &ChipToggle::clicked, this, [this, key] { m_player.setPattern(key); });
    }
    breathing->addWidget(patterns);
    breathing->addWidget(new IconChip(QStringLiteral("alert"),
                                      QStringLiteral("Holds optional · stop if dizzy"), std::nullopt,
                                      m_breathing),
                         0, Qt::AlignLeft);
    breathing->addWidget(new Eyebrow(m_theme, QStringLiteral("Display"), m_breathing));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    const std::pair<QString, QString> displays[] = {{QStringLiteral("Circle"), QStringLiteral("breath")},
                                                    {QStringLiteral("Text"), QStringLiteral("note")},
                                                    {QStringLiteral("Static"), QStringLiteral("quiet")}};
    for (const auto& [value, icon] : displays) {
        // The value serves both as the tile's label and as what setDisplay() receives. refresh()
        // compares display() with label(), so rewording the visible text alone would leave the
        // tile unlit.
        auto* tile = new IconTile(m_theme, icon, value, false, std::nullopt, m_breathing);
        tile->setChoice(true);
        tile->setObjectName(QStringLiteral("display ") + value);
        tiles->addWidget(tile);
        m_displayTiles.push_back(tile);
        // Copies the value, since the binding refers to an array that is gone when the click
        // comes. The named capture is also needed because C++17 lambdas can't capture a structured
        // binding directly.
        connect(tile, &IconTile::clicked, this, [this, value = value] { m_player.setDisplay(value); });
    }
    breathing->addLayout(tiles);
    return m_breathing;
}

void SoundPanel::addVoice(QVBoxLayout* column)
{
    // Voice: the button toggles guidance; the slider stays usable either way.
    column->addWidget(new Eyebrow(m_theme, QStringLiteral("Voice"), this));
    m_voiceRow = new LevelRow(
        m_theme, QStringLiteral("Voice"), QStringLiteral("volume"),
        [this](double level) {
            m_player.setVoiceVolume(level);
            m_player.applyLevels();
        },
        [this] {
            // Voice is switched by a flag of its own, so this button leaves the stored volume
            // alone and the slider's level is still there when guidance comes back.
            m_player.setSessionVoice(!m_player.sessionVoice());
            m_player.applyLevels();
        },
        this);
    column->addWidget(m_voiceRow);
}

void SoundPanel::addFade(QVBoxLayout* column)
{
    column->addWidget(new Eyebrow(m_theme, QStringLiteral("Fade out"), this));
    auto* fades = new ChipStrip(this);
    fades->setObjectName(QStringLiteral("fadeChips"));
    for (int seconds : fadeOptions()) {
        auto* chip = new ChipToggle(m_theme, QStringLiteral("clock"), fadeLabel(seconds));
        chip->setObjectName(QStringLiteral("fade ") + QString::number(seconds));
        fades->addChip(chip);
        m_fadeChips.push_back(chip);
        connect(chip, &ChipToggle::clicked, this, [this, seconds] { m_player.setFadeSeconds(seconds); });
    }
    column->addWidget(fades);
}

void SoundPanel::addMix(QVBoxLayout* column)
{
    column->addWidget(new Eyebrow(m_theme, QStringLiteral("Mix"), this));
    m_masterRow = new LevelRow(
        m_theme, QStringLiteral("Master"), QStringLiteral("volume"),
        [this](double level) {
            m_player.setMaster(level);
            m_player.applyLevels();
        },
        [this] {
            // The master has no separate flag: off is simply level 0, and the earlier level isn't
            // remembered. From 0.8 the button goes to 0, and the next press gives 0.6.
            m_player.setMaster(m_player.master() > 0 ? 0.0 : 0.6);
            m_player.applyLevels();
        },
        this);
    column->addWidget(m_masterRow);

    // The mixer and the rows are two views of the same six levels.
    m_mixer = new BubbleMixer(m_theme, m_levels, [this] {
        // Hands the mixer's working levels to the player as a whole list; levelsChanged then leads
        // to refresh(), which brings the rows into line.
        m_player.setLevels(LevelList(m_levels.begin(), m_levels.end()));
        m_player.applyLevels();
    });
    m_mixer->setObjectName(QStringLiteral("bubbleMixer"));
    m_mixer->setAccessibleName(
        QStringLiteral("Sound mixer. Drag a sound towards the centre to make it louder."));
    column->addWidget(m_mixer);

    const QStringList& keys = PlayerModel::layerKeys();
    // Key, row and level share one index, used by setLayer() and refresh() alike. m_levels needs a
    // slot for each key, since refresh() writes to it once per row.
    for (int i = 0; i < keys.size(); ++i) {
        const auto index = std::size_t(i);
        auto* row = new LevelRow(
            m_theme, Look::soundLabel(keys[i]), Look::soundIcon(keys[i]),
            [this, index](double level) { setLayer(index, level); },
            [this, index] {
                const LevelList& levels = m_player.levels();
                // As with the master, off is level 0: a layer at 0.5 goes to 0, then to 0.3. The
                // size check keeps a short list from being read past its end.
                setLayer(index, index < levels.size() && levels[index] > 0 ? 0.0 : 0.3);
            },
            this);
        column->addWidget(row);
        m_layerRows.push_back(row);
    }
    column->addWidget(new IconChip(QStringLiteral("headphones"), QStringLiteral("Binaural needs headphones"),
                                   std::nullopt, this),
                      0, Qt::AlignLeft);
}

QLayout* SoundPanel::buildSaveRow()
{
    auto* saveRow = new QHBoxLayout;
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("mixNameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Mix name"));
    m_nameField->setAccessibleName(QStringLiteral("Mix name"));
    // Filled before textChanged is connected, so showing the held name doesn't write it back.
    m_nameField->setText(m_mixName.get());
    saveRow->addWidget(m_nameField, 1);
    // Follows every change: accessibility sets text without an edit signal; the refill from the held name
    // is blocked.
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) { m_mixName.set(text); });
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("saveMixButton"));
    m_save->setAccessibleName(QStringLiteral("Save"));
    saveRow->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &SoundPanel::saveMix);
    const auto paintSaveIcon = [this] {
        m_save->setIcon(Icons::icon(QStringLiteral("arrow.down.circle"), m_theme.palette().accentColor));
    };
    // The accent colour is passed in when the icon is made, so a theme change needs a new icon.
    // With m_save as context, the connection ends with the button.
    connect(&m_theme, &Theme::changed, m_save, paintSaveIcon);
    paintSaveIcon();
    connect(m_nameField, &QLineEdit::returnPressed, this, &SoundPanel::saveMix);
    return saveRow;
}

void SoundPanel::setLayer(std::size_t index, double level)
{
    // Changes one entry in a copy and gives the whole list back, so the other layers keep their
    // levels. An index past the end is ignored.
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
    // Set only after saveMix() has returned: if it throws, that step is skipped and "Mix saved."
    // isn't shown.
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
    // Also hidden while no practice is loaded.
    m_breathing->setVisible(practice && practice->mode == QStringLiteral("breathing"));
    // Equal values leave the picker alone, so a pick isn't set a second time when it comes back
    // from the player.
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
        // Whole seconds are exact in a double, so == is reliable here: 30 lights "30s", and a
        // value outside the list, such as 20, lights no chip.
        m_fadeChips[i]->setOn(m_player.fadeSeconds() == double(fadeOptions()[i]));
    }
    m_voiceRow->show(m_player.voiceVolume(), !m_player.sessionVoice());
    m_masterRow->show(m_player.master(), !(m_player.master() > 0));
    const LevelList& levels = m_player.levels();
    for (std::size_t i = 0; i < m_layerRows.size(); ++i) {
        // A list shorter than the rows counts as silent for the rest: with four levels, the fifth
        // row shows 0.
        const double level = i < levels.size() ? levels[i] : 0.0;
        m_levels[i] = level;
        m_layerRows[i]->show(level, !(level > 0));
    }
    // Writing into m_levels causes no repaint by itself, so the mixer and its area are both asked
    // for one.
    m_mixer->update();
    m_mixer->area()->update();
    // Runs only when the held name differs from the field. setText() moves the cursor to the end
    // and clears the undo history, which would disturb someone typing.
    if (m_nameField->text() != m_mixName.get()) {
        const QSignalBlocker refill(m_nameField);
        m_nameField->setText(m_mixName.get());
    }
}

} // namespace veska
