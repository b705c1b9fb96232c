#include "platform/SingleInstance.h"

#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace veska;

TEST(SingleInstance, SecondStartHandsItsLinkToTheFirst)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("orlenby.socket"));
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::linkReceived);

    // The second start runs in its own thread here, as it would in its own process.
    bool handed = false;
    std::thread second(
        [&] { handed = SingleInstance(path).handOver(QStringLiteral("veska://practice/quiet-rest")); });
    while (spy.isEmpty() && spy.wait(100) == false && !handed) {
    }
    second.join();
    if (spy.isEmpty()) {
        spy.wait(1000);
    }
    EXPECT_TRUE(handed);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("veska://practice/quiet-rest"));
}

TEST(SingleInstance, NobodyListeningMeansThisIsTheFirstStart)
{
    test::TempDir dir;
    SingleInstance lone(dir.file(QStringLiteral("orlenby.socket")));
    EXPECT_FALSE(lone.handOver(QStringLiteral("veska://practice/quiet-rest"), 200));
    EXPECT_TRUE(lone.listen());
}

TEST(SingleInstance, AStaleSocketIsReplaced)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("orlenby.socket"));
    test::writeFile(path, "left behind");
    SingleInstance fresh(path);
    EXPECT_TRUE(fresh.listen());
}
