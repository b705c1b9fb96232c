// SPDX-License-Identifier: GPL-3.0-or-later
// orlenby-gallery FOLDER: renders every shared view in every theme into FOLDER as PNG files
// ("gallery-<theme>.png" for the whole sheet, "<theme>-<section>.png" for each card). The model runs on
// a throw-away folder with an in-memory secret store and a fixed clock, never on the person's profile.

#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "design/ArtView.h"
#include "design/BoxBreathView.h"
#include "design/BrandTitle.h"
#include "design/CanvasPage.h"
#include "design/Card.h"
#include "design/CardPhoto.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/ColumnGridLayout.h"
#include "design/EmptyState.h"
#include "design/Eyebrow.h"
#include "design/Fonts.h"
#include "design/HearTile.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/MetaChips.h"
#include "design/Meter.h"
#include "design/RoundIcon.h"
#include "design/SectionTitle.h"
#include "design/ShrinkLabel.h"
#include "design/Spinner.h"
#include "design/Theme.h"
#include "design/ThemeApplier.h"
#include "design/TileFace.h"
#include "design/WeatherPicker.h"
#include "design/WeekDots.h"
#include "tests/support/MemorySecretStore.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

using namespace veska;

namespace {

// Each name goes unchanged to the preferences and to Theme::setName, and in lower case with dashes
// into the file names. Two names that differ only in case, or in a space against a dash, would
// write to the same files, and the later theme would win.
const QStringList themes = {QStringLiteral("Evergreen"), QStringLiteral("Ivory"), QStringLiteral("Dusk"),
                            QStringLiteral("Extra dark"), QStringLiteral("Sapphire")};

// Lays the widgets out from left to right in a new container. The layout makes them children of
// that container, which itself has no parent yet, so the caller must place it somewhere that takes
// ownership.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 10)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : widgets) {
        // With stretch 0 and vertical centring, a short widget beside a tall one keeps its own
        // height instead of being pulled to the height of the row.
        layout->addWidget(child, 0, Qt::AlignVCenter);
    }
    // The stretch takes up the spare width, so the widgets stay together at the left.
    layout->addStretch(1);
    return w;
}

// Fills in only what the sample views need and leaves the other fields at their defaults. The ID
// comes from the method, as in "breathing-sample", so two samples of one method share an ID. An
// empty optional for the audio means a practice without a recording.
Practice practice(const QString& method, qint64 seconds, const QString& sound, std::optional<QString> audio)
{
    Practice p;
    p.id = method + QStringLiteral("-sample");
    p.title = QStringLiteral("Sample");
    p.method = method;
    p.duration = seconds;
    p.sound = sound;
    p.audioAsset = std::move(audio);
    return p;
}

// Our own pictures, as the screens that use them draw them (scaled to fill, cropped).
class PictureView : public QWidget {
public:
    // The fixed size keeps the layout from stretching the view, so the picture is drawn at exactly
    // the size asked for and images of different themes can be compared.
    PictureView(const QString& name, const QSize& size) : m_name(name) { setFixedSize(size); }

protected:
    // Draws into the whole widget rectangle. The painter may exist only while the paint event
    // runs; grab() in main() brings such an event about.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Icons::drawPicture(painter, QRectF(rect()), m_name);
    }

private:
    QString m_name;
};

// Ties a card to the word that ends its file name. The pointer is borrowed: nothing here deletes
// the card, and it must stay valid until the last theme has been grabbed.
struct Section {
    QString name;
    Card* card;
};

} // namespace

// Builds the widgets once, then walks through the themes and saves pictures of the same widgets.
// Exit code 2 means wrong arguments, 1 a folder or image that could not be written, 0 that all
// images were saved.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // value set by the person running the tool wins; an empty one counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlenby-gallery"));
    const QStringList args = QApplication::arguments();
    // The program name counts as an argument, so 2 means exactly one folder was given.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orlenby-gallery OUTPUT-FOLDER\n");
        return 2;
    }
    const QString out = args.at(1);
    // mkpath() also creates missing parents and succeeds when the folder exists, so a second run
    // replaces the images of the first.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "orlenby-gallery: cannot make the folder %s\n", qPrintable(out));
        return 1;
    }
    // Fonts and style are set before the first widget is made, so every size hint below is
    // computed with them.
    Fonts::registerApplicationFonts();
    ThemeApplier::useFusionStyle();

    // The folder is deleted when this object goes out of scope. It is declared before the model
    // and is therefore destroyed after it, so the model never loses its storage while alive.
    QTemporaryDir storage;
    if (!storage.isValid()) {
        std::fprintf(stderr, "orlenby-gallery: no temporary folder\n");
        return 1;
    }
    const QTimeZone zone = QTimeZone::utc();
    // A Thursday, so that the week's dots show past, done, today and future days.
    const QDateTime now(QDate(2025, 3, 13), QTime(15, 0), zone);
    AppEnvironment environment;
    environment.storageRoot = storage.path() + QStringLiteral("/Veska");
    environment.secrets = std::make_shared<MemorySecretStore>();
    // The instant is captured by value, so each call gives the same answer and the images do not
    // depend on the day the tool runs.
    environment.clock = [now] { return now; };
    AppModel model(environment);
    // Monday the 10th and Wednesday the 12th get a completion and Tuesday the 11th gets none, so
    // the week holds both a done and a missed day before Thursday the 13th.
    for (const QDateTime& day : {QDateTime(QDate(2025, 3, 10), QTime(8, 0), zone),
                                 QDateTime(QDate(2025, 3, 12), QTime(21, 30), zone)}) {
        Payload payload;
        payload[PayloadKey::date] = JSONValue(Codec::isoDate(day));
        payload[QStringLiteral("seconds")] = JSONValue(300);
        model.attempt([&] { model.save(RecordKind::completion, payload, AppModel::newID()); });
    }
    model.updatePreferences([](Preferences& p) { p.language = QStringLiteral("hi"); });
    // The shared views see only the theme, set here as the application's follows the preferences.
    Theme theme;
    // The language is read back from the model instead of being written a second time, so theme
    // and preferences cannot differ.
    theme.setLanguage(model.preferences().language);

    // Declared after the model and the theme, so the window and its child widgets are destroyed
    // first. The photo view further down holds a reference to the model and depends on this order.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orlenby"));
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    theme.styleWindow(&window);

    auto* page = new CanvasPage(theme, QStringLiteral("Shared views"), QStringLiteral("Design gallery"));
    windowLayout->addWidget(page);
    std::vector<Section> sections;
    // Adds a heading and an empty card to the page, notes the card for the export and returns it
    // to be filled. The heading is a sibling of the card, so it shows on the whole sheet but not
    // in the card's own image. Names must be unique, since they become file names.
    auto section = [&](const QString& name, const QString& title) {
        page->addContent(new SectionTitle(theme, title));
        auto* card = new Card(theme);
        page->addContent(card);
        sections.push_back({name, card});
        return card;
    };

    // Chips and tiles.
    Card* chips = section(QStringLiteral("chips"), QStringLiteral("Chips and tiles"));
    chips->addContent(new Eyebrow(theme, QStringLiteral("For you now")));
    // Views given an explicit tint are re-tinted by their owner when the theme changes.
    auto* accentChip = new IconChip(QStringLiteral("heart"), QStringLiteral("Accent tint"));
    // Kept in a list because the theme loop has to reach these badges again to set their tint.
    std::vector<IconBadge*> badges = {new IconBadge(QStringLiteral("breath"), 48),
                                      new IconBadge(QStringLiteral("moon"), 46),
                                      new IconBadge(QStringLiteral("headphones"), 68)};
    chips->addContent(row(
        {new IconChip(QStringLiteral("clock"), QStringLiteral("5 min")),
         new IconChip(QStringLiteral("sparkles"), QStringLiteral("Unknown icon draws a leaf")), accentChip}));
    // 119 s is one second short of two minutes, an uneven length without a recording; the next
    // sample is exactly ten minutes and carries an audio asset.
    chips->addContent(new MetaChips(practice(QStringLiteral("breathing"), 119, QStringLiteral("rain"), {})));
    chips->addContent(new MetaChips(practice(QStringLiteral("sound"), 600, QStringLiteral("ocean"),
                                             QStringLiteral("0123456789abcdef0123456789abcdef"))));
    chips->addContent(row({badges[0], badges[1], badges[2]}));
    auto* tiles = new QWidget;
    auto* tileGrid = new QGridLayout(tiles);
    tileGrid->setContentsMargins(0, 0, 0, 0);
    tileGrid->setSpacing(10);
    // Top alignment lets each tile keep its own height when a long label makes a neighbour taller.
    tileGrid->addWidget(TileFace::iconLabel(theme, QStringLiteral("library"), QStringLiteral("Learn")), 0, 0,
                        Qt::AlignTop);
    tileGrid->addWidget(new TileFace(theme, QStringLiteral("moon"), QStringLiteral("Sleep"), true), 0, 1,
                        Qt::AlignTop);
    tileGrid->addWidget(new IconTile(theme, QStringLiteral("routine"), QStringLiteral("Routines"), false,
                                     QStringLiteral("3 saved")),
                        0, 2, Qt::AlignTop);
    tileGrid->addWidget(
        new IconTile(theme, QStringLiteral("head"), QStringLiteral("A rather long tile label"), true), 0, 3,
        Qt::AlignTop);
    // Equal stretch shares the width evenly, whatever the length of the labels.
    for (int c = 0; c < 4; ++c) {
        tileGrid->setColumnStretch(c, 1);
    }
    chips->addContent(tiles);
    auto* strip = new ChipStrip;
    strip->addChip(new ChipToggle(theme, QStringLiteral("leaf"), QStringLiteral("All"), true));
    // With the chip above this makes nine, of which only the first is created with true.
    for (const char* method : {"Breath", "Body", "Sound", "Imagery", "Quiet", "Learn", "Reflect", "Ground"}) {
        strip->addChip(new ChipToggle(theme, QStringLiteral("clock"), QString::fromUtf8(method), false));
    }
    chips->addContent(strip);
    chips->addContent(
        new EmptyState(theme, QStringLiteral("journal"),
                       QStringLiteral("Nothing here yet. Entries you write appear in this list.")));

    // Indicators and media.
    Card* indicators = section(QStringLiteral("indicators"), QStringLiteral("Indicators and media"));
    auto* dots = new WeekDots(theme, model.clock());
    dots->setRecords(model.records());
    // The same zone the completions were dated in. Read three hours further east, 21:30 on the
    // 12th would already be the 13th and could mark another dot.
    dots->setTimeZone(zone);
    indicators->addContent(dots);
    auto* arts = new QWidget;
    auto* artGrid = new ColumnGridLayout(150, 10, arts);
    for (const char* method : {"breathing", "body", "mindfulness", "learn", "sound", "unknown"}) {
        artGrid->addWidget(new ArtView(theme, QString::fromUtf8(method), 96));
    }
    indicators->addContent(arts);
    auto* photoStack = new QWidget;
    auto* stackLayout = new QGridLayout(photoStack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    Practice withImage = practice(QStringLiteral("imagery"), 300, QString(), {});
    withImage.imageAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
    stackLayout->addWidget(new ArtView(theme, withImage.method), 0, 0);
    // Both views go into cell (0, 0) and overlap, the photo above the art because it is added
    // later. The fetch function keeps a reference to the model, so the model must outlive this
    // widget.
    stackLayout->addWidget(
        new CardPhoto([&model](QString asset) { return model.fetchMedia(std::move(asset)); }, withImage), 0,
        0);
    indicators->addContent(photoStack);
    // Not made with row(): without a trailing stretch or an alignment the three tiles share the
    // full width and have one height.
    auto* hear = new QWidget;
    auto* hearRow = new QHBoxLayout(hear);
    hearRow->setContentsMargins(0, 0, 0, 0);
    hearRow->setSpacing(10);
    hearRow->addWidget(new HearTile(theme, QStringLiteral("headphones"), QStringLiteral("Recording"), true,
                                    QStringLiteral("Recording: included")));
    hearRow->addWidget(new HearTile(theme, QStringLiteral("waves"), QStringLiteral("Sound"), false,
                                    QStringLiteral("Sound: not included")));
    hearRow->addWidget(new HearTile(theme, QStringLiteral("volume"), QStringLiteral("Voice"), true,
                                    QStringLiteral("Voice: included")));
    indicators->addContent(hear);
    indicators->addContent(row({new Meter(theme, 0), new Meter(theme, 7), new Meter(theme, 10)}, 18));
    indicators->addContent(
        row({new RoundIcon(theme, QStringLiteral("play"), QStringLiteral("Resume"), 44, true),
             new RoundIcon(theme, QStringLiteral("pause"), QStringLiteral("Pause")),
             new RoundIcon(theme, QStringLiteral("repeat"), QStringLiteral("Again")), new BrandTitle(theme),
             new BrandTitle(theme, 19), new Spinner(18)},
            14));
    auto* shrink = new ShrinkLabel(QStringLiteral("A label that shrinks before it is cut short"),
                                   TextStyle::Subheadline, 0.8);
    // The fixed width keeps the layout from giving the label the room it wants: 43 characters in
    // 170 pixels leave about four pixels each.
    shrink->setFixedWidth(170);
    indicators->addContent(shrink);

    // Breath box and weather picker.
    Card* breath = section(QStringLiteral("breath"), QStringLiteral("Breath box and weather"));
    auto* boxes = new QWidget;
    auto* boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    std::vector<BoxBreathView*> boxViews;
    // Each pair is an index and a progress, giving one still frame for each index from 0 to 3. The
    // colour passed here is replaced in the theme loop before the first image is saved.
    for (auto [index, progress] :
         std::vector<std::pair<int, double>>{{0, 0.5}, {1, 0.5}, {2, 0.25}, {3, 0.9}}) {
        auto* box = new BoxBreathView(index, progress, theme.palette().secondAccentColor);
        box->setFixedSize(140, 120);
        boxRow->addWidget(box);
        boxViews.push_back(box);
    }
    boxRow->addStretch(1);
    breath->addContent(boxes);
    breath->addContent(new WeatherPicker(theme, QStringLiteral("How do you feel now?"), 5));
    breath->addContent(new WeatherPicker(theme, QString(), -1));

    Card* pictures = section(QStringLiteral("pictures"), QStringLiteral("Pictures"));
    pictures->addContent(row({new PictureView(QStringLiteral("BrandMark"), QSize(128, 128)),
                              new PictureView(QStringLiteral("ocean"), QSize(320, 180))},
                             14));
    // Spare height collects below the last section instead of spreading the cards apart.
    page->addStretch();

    // One tree for every theme: the theme changes on the live widgets, as it does in the application.
    int failures = 0;
    for (const QString& name : themes) {
        model.updatePreferences([&](Preferences& p) { p.theme = name; });
        theme.setName(name);
        // Read after setName(), or the tints below would belong to the previous theme.
        const Palette palette = theme.palette();
        for (BoxBreathView* box : boxViews) {
            box->setColor(palette.secondAccentColor);
        }
        for (IconBadge* badge : badges) {
            badge->setTint(palette.accentColor);
        }
        accentChip->setTint(palette.accentColor);
        // Each theme starts from the same size rather than from the height the previous one ended
        // with. The window is shown and its events processed so that the layouts have settled at
        // this width before the height is asked for.
        window.resize(1100, 800);
        window.show();
        QApplication::processEvents();
        // Takes the height the page's content asks for and gives the window that much, so the
        // whole sheet fits in one grab without scrolling. The second round of events lays the
        // widgets out again at the new size.
        const int full = page->widget()->sizeHint().height();
        window.resize(1100, full);
        QApplication::processEvents();
        // "Extra dark" becomes "extra-dark", which gives "gallery-extra-dark.png" and
        // "extra-dark-chips.png".
        QString slug = name.toLower();
        slug.replace(QLatin1Char(' '), QLatin1Char('-'));
        // The suffix selects the PNG format. A failed save is counted and the loop goes on, so one
        // bad file does not cost the others.
        if (!window.grab().save(QDir(out).filePath(QStringLiteral("gallery-%1.png").arg(slug)))) {
            ++failures;
        }
        for (const Section& s : sections) {
            if (!s.card->grab().save(QDir(out).filePath(QStringLiteral("%1-%2.png").arg(slug, s.name)))) {
                ++failures;
            }
        }
    }
    // Five themes with one sheet and four cards each make 25 images; a single failure is enough
    // for exit code 1.
    if (failures > 0) {
        std::fprintf(stderr, "orlenby-gallery: %d images could not be written to %s\n", failures,
                     qPrintable(out));
        return 1;
    }
    std::printf("orlenby-gallery: %lld themes written to %s\n", static_cast<long long>(themes.size()),
                qPrintable(out));
    return 0;
}
