// SPDX-License-Identifier: GPL-3.0-or-later
// The update notice in its place on the home page, against the HTTPS stand-in.
#include "ShellWidgetFixture.h"

#include "settings/UpdateBanner.h"
#include "shell/HomeView.h"
#include "tests/support/MemoryDefaults.h"

#include "StandinServer.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::test;

TEST_F(ShellFixture, HomePageShowsTheUpdateNoticeFirst)
{
    standin::StandinServer server;
    server.start();
    server.setRelease({{"version", "1.5"},
                       {"build", 42},
                       {"notes", "A softer chime\nSteadier breathing circle"},
                       {"url", "https://example.org/orlenby"},
                       {"required", false},
                       {"update_available", true}});
    model->setServer(QString::fromStdString(server.rootUrl()));
    MemoryDefaults defaults;

    for (const QString& name : {QStringLiteral("Evergreen"), QStringLiteral("Ivory")}) {
        setTheme(name);
        auto updates = std::make_shared<AppUpdates>(
            QStringLiteral("41"), QStringLiteral("1.4"),
            AppUpdates::Options{
                QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem)),
                AppUpdates::idleTimeoutMs});
        auto* banner = new UpdateBanner(*model, *theme, updates, defaults, [](const QUrl&) { return true; });
        QSignalSpy landed(banner, &UpdateBanner::loaded);
        HomeView::Services services;
        services.updateBanner = banner;
        HomeView home(*model, *player, *theme, std::move(services));
        home.resize(900, 760);
        home.show();
        ASSERT_TRUE(landed.count() > 0 || landed.wait(5000));
        settle(50);

        EXPECT_EQ(home.updateBanner(), banner);
        EXPECT_EQ(home.contentLayout()->indexOf(banner), 0);
        EXPECT_TRUE(banner->isOffered());
        EXPECT_GT(banner->height(), 0);
        EXPECT_EQ(home.findChildren<QWidget*>(QStringLiteral("updateBanner")).size(), 1);
        screenshot(home, QStringLiteral("home-update-banner-") + name.toLower());
    }
}
