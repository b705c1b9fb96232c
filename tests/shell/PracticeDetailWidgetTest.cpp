#include "ShellWidgetFixture.h"

#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/IconTile.h"
#include "design/Navigator.h"
#include "design/PaintedButton.h"
#include "design/SheetHost.h"
#include "design/Theme.h"
#include "design/UrlOpener.h"
#include "design/logic/Palette.h"
#include "records/GroupPicker.h"
#include "records/GroupsView.h"
#include "shell/Artwork.h"
#include "shell/PracticeDetail.h"
#include "shell/StepTimeline.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace veska;

namespace {

Practice samplePractice()
{
    Practice p;
    p.id = QStringLiteral("sample-practice");
    p.title = QStringLiteral("Sample <b>practice</b>");
    p.method = QStringLiteral("breathing");
    p.mode = QStringLiteral("breathing");
    p.goals = {QStringLiteral("stress"), QStringLiteral("headache")};
    p.duration = 3700;
    p.description = QStringLiteral("A <i>slow</i> breath & a pause.");
    p.evidence = QStringLiteral("Moderate");
    p.evidenceNote = QStringLiteral("Studies of slow breathing.");
    p.reviewedBy = QStringLiteral("A. Reviewer");
    p.sources = {QStringLiteral("https://example.org/a"), QStringLiteral("https:foo"),
                 QStringLiteral("http://x.org"), QStringLiteral("no url"),
                 QStringLiteral("HTTPS://example.com")};
    p.sound = QStringLiteral("ocean");
    p.steps = {{0, QStringLiteral("Settle")},
               {75, QStringLiteral("Breathe out slowly")},
               {3600, QStringLiteral("Come back")}};
    return p;
}

struct DetailFixture : test::ShellFixture {
    std::unique_ptr<Navigator> navigator;

    PracticeDetail* open(const Practice& practice)
    {
        navigator = std::make_unique<Navigator>();
        navigator->setRoot(new QWidget);
        auto* page = new PracticeDetail(*model, *player, *theme, practice);
        navigator->push(page);
        navigator->resize(900, 1300);
        navigator->show();
        settle();
        return page;
    }

    void waitUntilIdle()
    {
        for (int i = 0; i < 200 && model->busy(); ++i) {
            settle(5);
        }
        settle();
    }

    void TearDown() override
    {
        navigator.reset();
        UrlOpener::setHandler({});
        ShellFixture::TearDown();
    }
};

} // namespace

TEST_F(DetailFixture, StartAndSourceLinksTakeNewColoursFromTheThemeAlone)
{
    PracticeDetail* page = open(samplePractice());
    const QString ivory = Theme(QStringLiteral("Ivory")).palette().accentColor.name();
    ASSERT_FALSE(page->startButton()->styleSheet().contains(ivory));
    // The preferences stay as they are: only the theme the page was given changes.
    theme->setName(QStringLiteral("Ivory"));
    settle();
    EXPECT_TRUE(page->startButton()->styleSheet().contains(ivory));
    for (const QPushButton* link : page->sourceButtons()) {
        EXPECT_TRUE(link->styleSheet().contains(ivory));
    }
}

TEST_F(DetailFixture, StartWhileAnotherPracticeIsLoadedSaysSoAndOpensNoSheet)
{
    PracticeDetail* page = open(samplePractice());
    QCoro::waitFor(player->start(practice(QStringLiteral("quiet-rest"))));
    ASSERT_TRUE(player->practice());

    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    waitUntilIdle();
    EXPECT_EQ(model->message(), QStringLiteral("Finish the active practice first."));
    EXPECT_FALSE(page->playerShown());
    EXPECT_EQ(player->practice()->id, QStringLiteral("quiet-rest"));
    player->finish(false);
}

TEST_F(DetailFixture, StartOpensThePlayerSheetWhichKeepBrowsingClosesWhileThePracticePlaysOn)
{
    PracticeDetail* page = open(samplePractice());
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    EXPECT_FALSE(page->startButton()->isEnabled()); // busy while the start is under way
    waitUntilIdle();
    ASSERT_TRUE(page->playerShown());
    EXPECT_TRUE(page->startButton()->isEnabled());
    SheetHost* sheet = SheetHost::of(*theme, page);
    ASSERT_TRUE(sheet->isPresented());
    EXPECT_EQ(sheet->cancelButton()->accessibleName(), QStringLiteral("Keep browsing"));

    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_FALSE(page->playerShown());
    ASSERT_TRUE(player->practice());
    EXPECT_EQ(player->practice()->id, QStringLiteral("sample-practice"));
    player->finish(false);
}

TEST_F(DetailFixture, StepsShowTheirStartAsMinutesAndSecondsJoinedByALine)
{
    PracticeDetail* page = open(samplePractice());
    EXPECT_EQ(page->timeline()->clockTexts(),
              (QStringList{QStringLiteral("00:00"), QStringLiteral("01:15"), QStringLiteral("60:00")}));
    const auto& rows = page->timeline()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].connector);
    EXPECT_TRUE(rows[1].connector);
    EXPECT_FALSE(rows[2].connector);

    // The connector is drawn under the first disc and not under the last one.
    const Palette p = Palette::forTheme(model->preferences().theme);
    QWidget* first = page->timeline()->rowWidgets()[0];
    const QImage image = first->grab().toImage();
    const QColor line = QColor::fromRgba(image.pixel(12, first->height() - 3));
    EXPECT_GT(std::abs(line.red() - p.backgroundColor.red()) +
                  std::abs(line.green() - p.backgroundColor.green()) +
                  std::abs(line.blue() - p.backgroundColor.blue()),
              30);
}

TEST_F(DetailFixture, OnlyTheExactGoalHeadacheShowsTheSafetyNotice)
{
    struct Case {
        std::vector<QString> goals;
        bool notice;
    };
    const Case cases[] = {{{QStringLiteral("stress"), QStringLiteral("headache")}, true},
                          {{QStringLiteral("Headache")}, false},
                          {{QStringLiteral("headaches")}, false},
                          {{}, false}};
    for (const Case& c : cases) {
        Practice p = samplePractice();
        p.goals = c.goals;
        PracticeDetail* page = open(p);
        SCOPED_TRACE(c.goals.empty() ? std::string("none") : c.goals.back().toStdString());
        ASSERT_EQ(page->safetyNotice() != nullptr, c.notice);
        if (c.notice) {
            // Between the description and Start.
            EXPECT_GT(page->safetyNotice()->y(), page->descriptionLabel()->y());
            EXPECT_LT(page->safetyNotice()->y(), page->startButton()->y());
        }
    }
}

TEST_F(DetailFixture, TextsFromTheCatalogAreShownAsPlainText)
{
    PracticeDetail* page = open(samplePractice());
    EXPECT_EQ(page->descriptionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->artwork()->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->artwork()->titleLabel()->text(), QStringLiteral("Sample <b>practice</b>"));
    for (QLabel* label : page->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST_F(DetailFixture, OnlyHttpsSourcesBecomeLinksAndAClickReachesTheUrlOpener)
{
    std::vector<QUrl> opened;
    UrlOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    PracticeDetail* page = open(samplePractice());
    EXPECT_EQ(page->evidenceCard(), nullptr);
    page->evidenceTile()->click();
    ASSERT_NE(page->evidenceCard(), nullptr);
    EXPECT_TRUE(page->evidenceCard()->isVisible());
    EXPECT_TRUE(page->evidenceTile()->isOn());
    QStringList labels;
    for (QPushButton* link : page->sourceButtons()) {
        labels << link->accessibleName();
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("example.org"), QStringLiteral("Source")}));

    QTest::mouseClick(page->sourceButtons().front(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://example.org/a")));

    page->evidenceTile()->click();
    EXPECT_FALSE(page->evidenceCard()->isVisible());
    EXPECT_FALSE(page->evidenceTile()->isOn());
}

TEST_F(DetailFixture, SaveTogglesTheFavouriteAndItsTile)
{
    PracticeDetail* page = open(samplePractice());
    PaintedButton* tile = page->favouriteTile();
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Save"));
    EXPECT_FALSE(tile->isChecked());
    tile->click();
    EXPECT_TRUE(model->isFavourite(samplePractice()));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Saved"));
    EXPECT_TRUE(tile->isChecked());
    tile->click();
    EXPECT_FALSE(model->isFavourite(samplePractice()));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Save"));
}

TEST_F(DetailFixture, RoutineAndCollectionOpenTheGroupPickerOfTheirKind)
{
    PracticeDetail* page = open(samplePractice());
    page->routineTile()->click();
    auto* picker = qobject_cast<GroupPicker*>(navigator->topPage());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->kind(), QStringLiteral("routine"));
    EXPECT_EQ(picker->practice().id, QStringLiteral("sample-practice"));
    navigator->pop();
    settle();
    page->collectionTile()->click();
    picker = qobject_cast<GroupPicker*>(navigator->topPage());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->kind(), QStringLiteral("collection"));
}

TEST_F(DetailFixture, ThePickersCreateLinkOpensTheGroupsPageOfItsKind)
{
    PracticeDetail* page = open(samplePractice());
    page->routineTile()->click();
    auto* picker = qobject_cast<GroupPicker*>(navigator->topPage());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->createLink()->text(), QStringLiteral("Create a routine"));
    picker->createLink()->click();
    auto* routines = qobject_cast<GroupsView*>(navigator->topPage());
    ASSERT_NE(routines, nullptr);
    EXPECT_EQ(routines->kind(), QStringLiteral("routine"));

    // A routine made there is offered by the picker on the way back.
    routines->nameField()->setText(QStringLiteral("Lunch"));
    routines->newButton()->click();
    navigator->pop();
    settle();
    ASSERT_EQ(picker->groupButtons().size(), 1u);
    EXPECT_EQ(picker->groupButtons()[0]->accessibleName(), QStringLiteral("Lunch"));
}

TEST_F(DetailFixture, AnInvalidImageIdKeepsTheDrawnArtAndSaysWhy)
{
    Practice p = samplePractice();
    p.imageAsset = QStringLiteral("abc");
    PracticeDetail* page = open(p);
    settle(10);
    EXPECT_EQ(model->message(), QStringLiteral("Using bundled artwork. Invalid media ID."));
    EXPECT_FALSE(page->artwork()->hasPhoto());

    // Without an image nothing is asked for and nothing is said.
    model->setMessage(QString());
    PracticeDetail* plain = open(samplePractice());
    settle(10);
    EXPECT_EQ(plain->artwork()->downloadsStarted(), 0);
    EXPECT_EQ(model->message(), QString());
}

TEST_F(DetailFixture, LeavingThePageWhileThePhotoDownloadWaitsIsSilentAndSafe)
{
    // A server that takes the connection and never answers: the download waits until it times out.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            held.push_back(socket);
        }
    });
    model->setServer(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    model->setMessage(QString());
    Practice p = samplePractice();
    p.imageAsset = QStringLiteral("0123456789abcdef0123456789abcdef");

    struct Case {
        bool leave;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.leave ? "left" : "stayed");
        model->setMessage(QString());
        PracticeDetail* page = open(p);
        QPointer<Artwork> artwork = page->artwork();
        settle(20);
        ASSERT_TRUE(artwork->isLoading());
        if (c.leave) {
            navigator->pop();
            settle();
            EXPECT_TRUE(artwork.isNull());
        }
        // Past the download's idle limit: the wait ends with a failure.
        for (int i = 0; i < 60 && (c.leave || model->message().isEmpty()); ++i) {
            settle(25);
        }
        if (c.leave) {
            EXPECT_EQ(model->message(), QString());
        } else {
            EXPECT_TRUE(model->message().startsWith(QStringLiteral("Using bundled artwork. ")))
                << model->message().toStdString();
            EXPECT_FALSE(artwork->isLoading());
        }
    }
}

TEST_F(DetailFixture, ScreenshotsOfADetailPageInTwoThemes)
{
    for (const QString& name : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        setTheme(name);
        PracticeDetail* page = open(practice(QStringLiteral("humming-pause")));
        theme->styleWindow(navigator.get());
        page->evidenceTile()->click();
        navigator->resize(900, 1800);
        settle(50);
        const QString path = screenshot(*navigator, QStringLiteral("detail-") + name.toLower());
        EXPECT_FALSE(QImage(path).isNull());
    }
}

namespace veska::test {

// The artwork keeps its picture between repaints; a new theme, practice or size draws it anew, exactly
// as a new artwork would.
TEST_F(ShellFixture, TheArtworkRedrawsItsKeptPictureOnEveryChangeOfWhatItShows)
{
    const Practice breathing = practice(QStringLiteral("comfortable-breathing"));
    Artwork kept(*model, *theme, breathing, 200);
    kept.resize(360, 200);
    const auto same = [&](const Practice& shown, const QSize& size) {
        Artwork fresh(*model, *theme, shown, 200);
        fresh.resize(size);
        return kept.grab().toImage() == fresh.grab().toImage();
    };
    EXPECT_TRUE(same(breathing, QSize(360, 200)));
    setTheme(QStringLiteral("Ivory"));
    settle();
    EXPECT_TRUE(same(breathing, QSize(360, 200)));
    const Practice other = model->practices().back();
    kept.setPractice(other);
    EXPECT_TRUE(same(other, QSize(360, 200)));
    kept.resize(300, 200);
    EXPECT_TRUE(same(other, QSize(300, 200)));
}

} // namespace veska::test
