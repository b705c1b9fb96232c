/*
 * Works the body map card as a person would, with clicks on drawn dots, area buttons, the slider
 * and Save, then reads back both the card and the journal records of the model behind it. A pick
 * decides what the lower part shows: suggested practices, the urgent help line and the controls
 * for intensity and note. A save that goes through writes one journal record and resets the card;
 * a refused one must leave picks, rating, note and files as they were. The card is rendered before
 * anything is clicked, because dot positions are computed from the laid-out size of the
 * silhouette.
 */
#include "design/WidgetFixture.h"

#include "core/Ambient.h"
#include "core/Catalog.h"
#include "core/RecordKinds.h"
#include "design/Theme.h"
#include "design/logic/Palette.h"
#include "records/BodyMapCard.h"

#include <QAccessible>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace veska;

namespace {

// Compared word for word with the line on the card, so a change of wording there has to be made
// here as well.
const QString urgentSentence =
    QStringLiteral("Get urgent medical help for a sudden, severe headache, or a headache with fever and a "
                   "stiff neck, weakness, "
                   "numbness, confusion, trouble speaking, vision loss, or after a head injury.");

// Reads the accessible names, not the visible text, and keeps the order of the links, so a
// comparison with a list also checks the order of the suggestions.
QStringList titlesOf(const BodyMapCard& card)
{
    QStringList titles;
    for (QPushButton* link : card.practiceLinks()) {
        titles.append(link->accessibleName());
    }
    return titles;
}

// Maps the path of each file under root, hidden ones included, to its bytes. Two equal snapshots
// mean that no file was added, removed or changed in between; empty folders and file times are not
// noticed.
std::map<QString, QByteArray> snapshot(const QString& root)
{
    // Sorted by path, so the order in which the iterator finds the files does not matter.
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = test::readFile(path);
    }
    return files;
}

// The card is declared last and so is destroyed first, while the model and theme it was built with
// still exist.
struct BodyMapFixture : ::testing::Test {
    test::WidgetModel model;
    Theme theme;
    std::unique_ptr<BodyMapCard> card;

    void SetUp() override
    {
        card = std::make_unique<BodyMapCard>(*model, theme);
        // The visibility checks and the dot clicks rely on this render having shown the card and
        // given it a layout.
        test::render(*card, QSize(420, 900));
    }
    RecordList journal() { return model->recordsOfKind(RecordKind::journal); }
    void clickDot(const QString& id)
    {
        // The centre is worked out anew for each click, in the silhouette's own coordinates. The
        // id must name a real area: for an unknown one the optional is empty and must not be
        // dereferenced.
        const QPointF centre = *BodyMap::dotCentre(card->silhouette()->geometry(), id);
        // Rounding to whole pixels moves the point by at most half a pixel each way, far less than
        // the radius of a dot.
        QTest::mouseClick(card->silhouette(), Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

TEST_F(BodyMapFixture, WithNothingPickedOnlyTheTextsDrawingAndAreaButtonsShow)
{
    EXPECT_FALSE(card->details()->isVisible());
    EXPECT_FALSE(card->saveButton()->isVisible());
    // Counted so that the loop cannot pass by finding no areas at all.
    int buttons = 0;
    for (const Ambient::Area& area : Ambient::areas()) {
        QPushButton* button = card->areaButton(area.id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->accessibleName(), area.label);
        EXPECT_FALSE(button->isChecked());
        ++buttons;
    }
    EXPECT_EQ(buttons, 10);
    EXPECT_EQ(card->silhouette()->height(), 220);
    // The drawing is kept out of the accessibility tree and offers no child per dot, since the
    // named buttons already give the same choices.
    QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(card->silhouette());
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->state().invisible);
    EXPECT_EQ(drawing->childCount(), 0);
    // An id that names no area changes nothing.
    card->toggle(QStringLiteral("knee"));
    EXPECT_TRUE(card->picked().isEmpty());
}

TEST_F(BodyMapFixture, ClickingTheJawDotSuggestsItsPracticesWarnsAndSavesAHeadache)
{
    // The spy has to exist before the click on the link, because it records just the signals sent
    // after it was made.
    QSignalSpy opened(card.get(), &BodyMapCard::practiceRequested);
    clickDot(QStringLiteral("jaw"));
    EXPECT_EQ(card->picked(), QSet<QString>{QStringLiteral("jaw")});
    EXPECT_TRUE(card->details()->isVisible());
    EXPECT_EQ(titlesOf(*card),
              (QStringList{QStringLiteral("Release tension"), QStringLiteral("Humming pause")}));
    EXPECT_TRUE(card->urgentHelpLine()->isVisible());
    EXPECT_EQ(card->urgentHelpLine()->text(), urgentSentence);
    EXPECT_EQ(card->intensityLine()->text(), QStringLiteral("How intense is it? 5/10"));
    EXPECT_EQ(card->noteField()->placeholderText(), QStringLiteral("Note (optional)"));

    // Over accessibility the picked area's button reads as checked.
    QAccessibleInterface* jaw =
        QAccessible::queryAccessibleInterface(card->areaButton(QStringLiteral("jaw")));
    ASSERT_NE(jaw, nullptr);
    EXPECT_TRUE(jaw->state().checkable);
    EXPECT_TRUE(jaw->state().checked);
    // The neck button is the counter-check: the checked state follows the pick and is not set on
    // all buttons alike.
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(card->areaButton(QStringLiteral("neck")))->state().checked);

    QTest::mouseClick(card->practiceLinks().front(), Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    // The first front() is the first emission, the second its first argument, which carries the
    // whole Practice.
    EXPECT_EQ(opened.front().front().value<Practice>().id, QStringLiteral("release-tension"));

    // Focus is put on the button first, since the end of this test checks where it goes once the
    // save has hidden that button. Space is the key that presses a focused push button.
    card->saveButton()->setFocus();
    QTest::keyClick(card->saveButton(), Qt::Key_Space);
    const RecordList records = journal();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload.at(PayloadKey::type).text(), QStringLiteral("headache"));
    // The location sits inside the context object and holds the area's label, "Jaw", not its id,
    // "jaw".
    EXPECT_EQ(records[0].payload.at(PayloadKey::context).objectValue().at(PayloadKey::location).text(),
              QStringLiteral("Jaw"));
    // A full date and time, not a bare day.
    EXPECT_TRUE(records[0].payload.at(PayloadKey::date).text().contains(QLatin1Char('T')));
    // A save that went through clears the picks, and with no picks the details are hidden again.
    EXPECT_TRUE(card->picked().isEmpty());
    EXPECT_FALSE(card->details()->isVisible());
    // The keyboard is not left on the hidden button.
    EXPECT_EQ(QApplication::focusWidget(), card->areaButton(QStringLiteral("forehead")));
}

// Saves twice with the same card, so the second entry also shows that the first save left a usable
// form behind. The entry type comes from the picks: neck alone gives "stress" and no urgent help
// line, while the jaw gave "headache" with one.
TEST_F(BodyMapFixture, NeckAloneSavesStressAtTheSliderRatingAndResets)
{
    card->areaButton(QStringLiteral("neck"))->click();
    EXPECT_TRUE(card->areaButton(QStringLiteral("neck"))->isChecked());
    EXPECT_FALSE(card->urgentHelpLine()->isVisible());
    EXPECT_EQ(titlesOf(*card),
              (QStringList{QStringLiteral("Release tension"), QStringLiteral("Desk reset")}));
    card->saveButton()->click();
    ASSERT_EQ(journal().size(), 1u);
    // Taken as a copy, because the list journal() returns is a temporary that is gone at the end
    // of the statement.
    const Payload first = journal()[0].payload;
    EXPECT_EQ(first.at(PayloadKey::type).text(), QStringLiteral("stress"));
    EXPECT_EQ(first.at(PayloadKey::rating).number(), 5);
    EXPECT_EQ(first.at(PayloadKey::context).objectValue().at(PayloadKey::location).text(),
              QStringLiteral("Neck"));

    // Stomach is picked before forehead, yet the saved text reads "Forehead, Stomach": the
    // location does not follow the order of the clicks.
    card->areaButton(QStringLiteral("stomach"))->click();
    card->areaButton(QStringLiteral("forehead"))->click();
    card->intensitySlider()->setFocus();
    // The slider is back at 5 after the first save, and two presses of one step each take it to 7.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(card->intensitySlider(), Qt::Key_Right);
    }
    EXPECT_EQ(card->intensityLine()->text(), QStringLiteral("How intense is it? 7/10"));
    card->noteField()->setText(QStringLiteral("  after the long call "));
    card->saveButton()->click();
    const RecordList entries = journal();
    ASSERT_EQ(entries.size(), 2u);
    // Found by its rating, 7 against 5 for the first entry, so the test does not depend on the
    // order in which the journal lists its records.
    const auto second = std::find_if(entries.begin(), entries.end(), [](const LocalRecord& r) {
        return r.payload.at(PayloadKey::rating).number() == 7;
    });
    ASSERT_NE(second, entries.end());
    EXPECT_EQ(second->payload.at(PayloadKey::context).objectValue().at(PayloadKey::location).text(),
              QStringLiteral("Forehead, Stomach"));
    // The spaces at both ends are part of the expected text: the note is stored untrimmed.
    EXPECT_EQ(second->payload.at(PayloadKey::note).text(), QStringLiteral("  after the long call "));
    // The reset has to reach both the card's own values and the widgets that show them, so each is
    // checked in both places.
    EXPECT_EQ(card->intensity(), 5);
    EXPECT_EQ(card->intensitySlider()->value(), 5);
    EXPECT_EQ(card->note(), QString());
    EXPECT_EQ(card->noteField()->text(), QString());
}

// A second click on the same dot takes the pick back. That hides the lower part without clearing
// it, so the note is there again when another area, here the chest, is picked.
TEST_F(BodyMapFixture, UnpickingTheLastAreaHidesTheLowerPartButKeepsTheNote)
{
    clickDot(QStringLiteral("shoulders"));
    card->noteField()->setText(QStringLiteral("tight"));
    clickDot(QStringLiteral("shoulders"));
    EXPECT_TRUE(card->picked().isEmpty());
    EXPECT_FALSE(card->details()->isVisible());
    card->areaButton(QStringLiteral("chest"))->click();
    EXPECT_EQ(card->noteField()->text(), QStringLiteral("tight"));
    EXPECT_EQ(card->note(), QStringLiteral("tight"));
}

TEST_F(BodyMapFixture, ALongNoteIsRefusedAndNothingIsResetOrWritten)
{
    // One entry is saved first, so the snapshot is taken with a stored record that a refused save
    // could damage.
    card->areaButton(QStringLiteral("neck"))->click();
    card->saveButton()->click();
    const auto before = snapshot(model.root());

    card->areaButton(QStringLiteral("jaw"))->click();
    card->intensitySlider()->setValue(8);
    // Each "n" is one byte in UTF-8, so this note is 10,001 bytes long, one over the limit.
    const QString note(10001, QLatin1Char('n'));
    card->noteField()->setText(note);
    card->saveButton()->click();
    EXPECT_EQ(model->message(), QStringLiteral("Keep your note under 10,000 UTF-8 bytes."));
    EXPECT_EQ(journal().size(), 1u);
    // All input stays in place after the refusal, so the note can be shortened and saved without
    // picking again.
    EXPECT_EQ(card->picked(), QSet<QString>{QStringLiteral("jaw")});
    EXPECT_EQ(card->intensity(), 8);
    EXPECT_EQ(card->note(), note);
    EXPECT_EQ(snapshot(model.root()), before);
}

TEST_F(BodyMapFixture, ACatalogWithoutASuggestionShowsOnlyThoseItHolds)
{
    // The jaw normally suggests two practices. With "humming-pause" taken out of this copy of the
    // catalog, one of them is left, and the missing one must not leave an empty link behind.
    Catalog catalog = builtInCatalog();
    std::erase_if(catalog.sessions,
                  [](const Practice& p) { return p.id == QStringLiteral("humming-pause"); });
    test::writeFile(model->catalogCacheURL(), Codec::encode(catalog));
    // The model reads the cache when told to, so the file has to be written before this call and
    // the dot clicked after it.
    model->loadCatalog();
    clickDot(QStringLiteral("jaw"));
    EXPECT_EQ(titlesOf(*card), QStringList{QStringLiteral("Release tension")});
}

// Sets up its own storage instead of using the fixture, because the broken file has to be on disk
// before the model is constructed.
TEST(BodyMapCard, AFailedSaveKeepsThePicksAndLeavesTheFilesAsTheyWere)
{
    Fonts::registerApplicationFonts();
    test::TempDir dir;
    AppEnvironment environment;
    environment.storageRoot = dir.path() + QStringLiteral("/Veska");
    environment.secrets = std::make_shared<MemorySecretStore>();
    QDir().mkpath(environment.storageRoot);
    // The JSON breaks off after the key, so the preferences cannot be parsed and the model starts
    // in its fatal state.
    test::writeFile(environment.storageRoot + QStringLiteral("/preferences.json"), "{\"server\":");
    AppModel model(environment);
    ASSERT_TRUE(model.fatal());
    // Taken after the model was constructed, so the comparison at the end covers just what the
    // card and its save do.
    const auto before = snapshot(environment.storageRoot);

    Theme theme;
    BodyMapCard card(model, theme);
    test::render(card, QSize(420, 900));
    card.areaButton(QStringLiteral("temples"))->click();
    card.intensitySlider()->setValue(3);
    card.noteField()->setText(QStringLiteral("after screens"));
    card.saveButton()->click();
    EXPECT_EQ(model.message(), QStringLiteral("Local storage is unavailable."));
    EXPECT_EQ(card.picked(), QSet<QString>{QStringLiteral("temples")});
    EXPECT_EQ(card.intensity(), 3);
    EXPECT_EQ(card.note(), QStringLiteral("after screens"));
    // The details stay open since the picks were kept, which is the opposite of what a successful
    // save does.
    EXPECT_TRUE(card.details()->isVisible());
    EXPECT_EQ(snapshot(environment.storageRoot), before);
}

TEST_F(BodyMapFixture, TheJawPickedCardIsDrawnForPeople)
{
    clickDot(QStringLiteral("jaw"));
    for (const char* name : {"Evergreen", "Ivory"}) {
        SCOPED_TRACE(name);
        // The name is set in two places because the fixture's theme, which the card was built
        // with, is an object of its own beside the model.
        model.setTheme(QString::fromUtf8(name));
        theme.setName(QString::fromUtf8(name));
        // In a window styled as the application styles its own.
        QWidget host;
        theme.styleWindow(&host);
        auto* column = new QVBoxLayout(&host);
        // The margins take 32 of the 472 pixels of the window, which leaves the card 440.
        column->setContentsMargins(16, 16, 16, 16);
        card->setParent(&host);
        column->addWidget(card.get());
        host.setFixedWidth(472);
        host.show();
        QApplication::processEvents();
        card->setFocus();
        // The layout is asked for the height it needs at this width, so the lower part of the card
        // is not cut off in the picture.
        const QImage image = test::render(host, QSize(472, host.heightForWidth(472)));
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        // The theme name is part of the file name, giving body-map-jaw-evergreen.png and
        // body-map-jaw-ivory.png, so the second pass does not overwrite the first.
        image.save(dir + QStringLiteral("/body-map-jaw-%1.png").arg(QString::fromUtf8(name).toLower()));

        // The picked dot is drawn at 0.9 of the accent over the outline, an unpicked one at 0.25.
        const Palette p = Palette::forTheme(QString::fromUtf8(name));
        // Dot centres are in silhouette coordinates but the image shows the whole host, so this
        // offset has to be added before a pixel is read.
        const QPoint origin = card->silhouette()->mapTo(&host, QPoint(0, 0));
        const BodyMap::Geometry g = card->silhouette()->geometry();
        auto dot = [&](const char* id) {
            const QPointF c = *BodyMap::dotCentre(g, QString::fromUtf8(id));
            return test::pixel(image, origin.x() + int(c.x()), origin.y() + int(c.y()));
        };
        EXPECT_TRUE(test::sameColour(dot("jaw"), test::blend(p.raisedColor, p.accentColor, 0.9), 3));
        EXPECT_TRUE(test::sameColour(dot("neck"), test::blend(p.raisedColor, p.accentColor, 0.25), 3));
        column->removeWidget(card.get());
        // The fixture's unique_ptr owns the card, while a parent widget deletes its children.
        // Without this the host, destroyed at the end of the pass, would delete the card too, and
        // the next pass would use a dead pointer.
        card->setParent(nullptr);
    }
}
