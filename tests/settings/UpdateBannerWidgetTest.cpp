// SPDX-License-Identifier: GPL-3.0-or-later
// The update banner against the HTTPS stand-in, with an injected clock and user-defaults store.
#include "settings/UpdateBanner.h"

#include "core/AppModel.h"
#include "design/Card.h"
#include "design/Theme.h"
#include "session/PlayerEnvironment.h"
#include "support/TestSupport.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/MemorySecretStore.h"

#include "StandinServer.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veska;
using standin::StandinServer;

namespace {

// Runs a real banner and model against a local server. A test steers them from three sides:
// setRelease changes what the server answers, clock moves the time, and defaults holds the stored
// postponement. After such a change it calls reshow, since showing the banner is what starts a new
// check.
class UpdateBannerTest : public ::testing::Test {
protected:
    StandinServer server;
    test::TempDir dir;
    test::FixedClock clock{QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC)};
    MemoryDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<AppUpdates> updates;
    std::vector<QUrl> opened;
    QWidget host;
    Theme theme{QStringLiteral("Evergreen")};

    void SetUp() override
    {
        server.start();
        // Build 42 is one above the installed build 41 given to AppUpdates below, so a plain test
        // starts with an offer.
        setRelease(42, false);
        auto* column = new QVBoxLayout(&host);
        column->addStretch(1);
        model = makeModel(QString());
        model->setServer(QString::fromStdString(server.rootUrl()));
        updates = std::make_shared<AppUpdates>(
            QStringLiteral("41"), QStringLiteral("1.4"),
            AppUpdates::Options{
                QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem)),
                AppUpdates::idleTimeoutMs});
    }

    // An empty root means the fixture's dir. A test that needs a model without the saved server
    // passes another folder.
    std::unique_ptr<AppModel> makeModel(const QString& defaultServer, const QString& root = QString())
    {
        AppEnvironment e;
        e.storageRoot = (root.isEmpty() ? dir.path() : root) + QStringLiteral("/Veska");
        e.secrets = std::make_shared<MemorySecretStore>();
        e.clock = clock.fn();
        e.defaultServer = defaultServer;
        return std::make_unique<AppModel>(e);
    }

    void setRelease(long long build, bool required, const std::string& notes = "Calmer")
    {
        server.setRelease({{"version", "1.5"},
                           {"build", build},
                           {"notes", notes},
                           {"url", "https://example.org/orlenby"},
                           {"required", required},
                           {"update_available", true}});
    }

    // The layout makes host the parent, yet the returned pointer still owns the banner. It must be
    // destroyed before host, which holds when a test keeps it in a local variable, because the
    // fixture outlives the test body.
    std::unique_ptr<UpdateBanner> shownBanner(AppModel& on)
    {
        auto banner = std::make_unique<UpdateBanner>(on, theme, updates, defaults, [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // Hosted in a column, as on the home page, so that the card takes the height it asks for.
        static_cast<QVBoxLayout*>(host.layout())->insertWidget(0, banner.get());
        // The spy is set up before show so that a check finishing during show is counted; waiting
        // alone would then miss the signal and time out after five seconds.
        QSignalSpy landed(banner.get(), &UpdateBanner::loaded);
        host.resize(600, 400);
        host.show();
        EXPECT_TRUE(landed.count() > 0 || landed.wait(5000));
        QCoreApplication::processEvents(); // lets the card lay out before it is clicked
        return banner;
    }

    /// Shows the banner again, as the home page does when it comes back on screen.
    void reshow(UpdateBanner& banner)
    {
        QSignalSpy landed(&banner, &UpdateBanner::loaded);
        // Calling show on a visible widget does nothing, so it is hidden first to give the banner
        // a fresh show.
        host.hide();
        host.show();
        EXPECT_TRUE(landed.count() > 0 || landed.wait(5000));
    }

    static QString titleOf(UpdateBanner& banner) { return banner.card()->accessibleName(); }
    static QPushButton* later(UpdateBanner& banner)
    {
        return banner.findChild<QPushButton*>(QStringLiteral("laterButton"));
    }
    static QStringList noteTexts(UpdateBanner& banner)
    {
        QStringList texts;
        for (QLabel* label : banner.card()->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show if the card did, so labels hidden on
            // their own are skipped. The bullet tells notes from the card's other texts.
            if (label->isVisibleTo(banner.card()) && label->text().startsWith(u'\u2022')) {
                texts << label->text();
            }
        }
        return texts;
    }
};

} // namespace

TEST_F(UpdateBannerTest, FirstLaunchOffersTheReleaseAndLaterPutsItOffForThreeDays)
{
    auto banner = shownBanner(*model);
    ASSERT_TRUE(banner->isOffered());
    EXPECT_TRUE(banner->card()->isVisible());
    EXPECT_EQ(titleOf(*banner), QStringLiteral("A new Orlenby is ready"));
    EXPECT_TRUE(banner->card()->accessibleDescription().startsWith(QStringLiteral("Version 1.5")));
    ASSERT_TRUE(later(*banner)->isVisible());

    QTest::mouseClick(later(*banner), Qt::LeftButton);
    EXPECT_FALSE(banner->isOffered());
    EXPECT_FALSE(banner->card()->isVisible());
    EXPECT_EQ(banner->height(), 0);
    EXPECT_EQ(defaults.values[QStringLiteral("orlenby.update.laterBuild")], QStringLiteral("42"));

    // 259200 seconds are exactly three days (3 * 86400). The release is still hidden at that point
    // and returns one second later.
    clock.advanceSeconds(259200);
    reshow(*banner);
    EXPECT_FALSE(banner->isOffered());
    clock.advanceSeconds(1);
    reshow(*banner);
    EXPECT_TRUE(banner->isOffered());

    defaults.values[QStringLiteral("orlenby.update.laterAt")] =
        QString::number(double(clock.fn()().toSecsSinceEpoch()));
    reshow(*banner);
    EXPECT_FALSE(banner->isOffered());
    // A postponement belongs to one build. Build 43 differs from the stored 42, so it is offered
    // although the three days have not passed.
    setRelease(43, false);
    reshow(*banner);
    EXPECT_TRUE(banner->isOffered());
}

TEST_F(UpdateBannerTest, RequiredReleaseCannotBePutOff)
{
    setRelease(42, true);
    // This record would hide an optional build 42. It is written before the banner exists so that
    // the first check already meets it.
    defaults.values[QStringLiteral("orlenby.update.laterBuild")] = QStringLiteral("42");
    defaults.values[QStringLiteral("orlenby.update.laterAt")] =
        QString::number(double(clock.fn()().toSecsSinceEpoch()));
    auto banner = shownBanner(*model);
    EXPECT_TRUE(banner->isOffered());
    EXPECT_EQ(titleOf(*banner), QStringLiteral("Please update Orlenby"));
    EXPECT_FALSE(later(*banner)->isVisible());
}

TEST_F(UpdateBannerTest, NotesShowAtMostThreeTrimmedLines)
{
    // Of the six lines two are blank and drop out before the limit of three applies, so Third
    // still shows and Fourth does not.
    setRelease(42, false, "  - First\r\n\r\n   \r\n* Second\nThird\nFourth");
    auto banner = shownBanner(*model);
    EXPECT_EQ(noteTexts(*banner), (QStringList{"\u2022 First", "\u2022 Second", "\u2022 Third"}));
}

TEST_F(UpdateBannerTest, ACheckGivingNothingHidesTheCard)
{
    auto banner = shownBanner(*model);
    ASSERT_TRUE(banner->isOffered());
    // A successful reply with null data means no release, and the offer from the first check has
    // to go with it.
    server.forceNext("app-release", standin::ForcedReply::raw(200, R"({"ok":true,"data":null})"));
    reshow(*banner);
    EXPECT_FALSE(banner->isOffered());
    EXPECT_FALSE(banner->card()->isVisible());
}

TEST_F(UpdateBannerTest, DownloadOpensTheHttpsPageAndTheCardStays)
{
    auto banner = shownBanner(*model);
    QTest::mouseClick(banner->findChild<QPushButton*>(QStringLiteral("downloadUpdateButton")),
                      Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/orlenby")));
    EXPECT_TRUE(banner->isOffered());
}

TEST_F(UpdateBannerTest, WithoutAServerTheDefaultIsAskedAndWithNeitherNothingIs)
{
    test::TempDir neither;
    auto none = makeModel(QString(), neither.path());
    ASSERT_TRUE(none->preferences().server.isEmpty());
    // The loaded signal has to come even when there is no address to ask, or shownBanner would
    // fail after its wait.
    auto quiet = shownBanner(*none);
    EXPECT_FALSE(quiet->isOffered());
    EXPECT_EQ(server.requestCount("app-release"), 0u);

    test::TempDir fresh;
    auto withDefault = makeModel(QString::fromStdString(server.rootUrl()), fresh.path());
    auto banner = shownBanner(*withDefault);
    EXPECT_TRUE(banner->isOffered());
    // The single request is the second banner's, sent to the default address because its model has
    // no server of its own.
    EXPECT_EQ(server.requestCount("app-release"), 1u);
}
