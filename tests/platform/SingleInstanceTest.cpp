#include "platform/SingleInstance.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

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

namespace {

// A later start, in a thread of its own as it would be in its own process, hands its link to `first`.
void expectALaterClaimHandsItsLinkTo(SingleInstance& first, const QString& path)
{
    QSignalSpy spy(&first, &SingleInstance::linkReceived);
    SingleInstance::Claim second = SingleInstance::Claim::first;
    std::thread later(
        [&] { second = SingleInstance(path).claim(QStringLiteral("veska://practice/quiet-rest")); });
    while (spy.isEmpty() && !spy.wait(100)) {
    }
    later.join();
    EXPECT_EQ(second, SingleInstance::Claim::handedOver);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("veska://practice/quiet-rest"));
}

} // namespace

TEST(SingleInstance, OnlyTheLockHolderRunsAndALaterClaimHandsItsLinkOver)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("orlenby.socket"));
    SingleInstance first(path);
    ASSERT_EQ(first.claim(QString()), SingleInstance::Claim::first);
    expectALaterClaimHandsItsLinkTo(first, path);
}

// The first start takes the lock before its application object exists; the claim finishes on it.
TEST(SingleInstance, ALockTakenAheadMakesThisStartTheFirstAndKeepsOthersOut)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("orlenby.socket"));
    const int held = SingleInstance::lockAhead(path);
    ASSERT_GE(held, 0);
    EXPECT_EQ(SingleInstance::lockAhead(path), -1) << "a second start must not take it too";

    SingleInstance first(path);
    first.adoptLock(held);
    ASSERT_EQ(first.claim(QString()), SingleInstance::Claim::first);
    expectALaterClaimHandsItsLinkTo(first, path);
}

TEST(SingleInstance, AHolderThatNeverListensIsNotJoined)
{
    // The lock is held but nobody listens (the holder could not make its socket): a later start must
    // still not run beside it.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("orlenby.socket"));
    const int held =
        ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    test::writeFile(path, "left behind");
    EXPECT_EQ(SingleInstance(path).claim(QString(), 300), SingleInstance::Claim::unanswered);
    ::close(held);
    // Once the holder is gone its claim is gone with it, stale socket and all.
    SingleInstance next(path);
    EXPECT_EQ(next.claim(QString(), 300), SingleInstance::Claim::first);
    QSignalSpy spy(&next, &SingleInstance::linkReceived);
    std::thread later([&] { EXPECT_TRUE(SingleInstance(path).handOver(QString())); });
    later.join();
    EXPECT_TRUE(spy.count() == 1 || spy.wait(1000));
}
