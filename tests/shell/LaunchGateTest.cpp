#include "shell/logic/LaunchGate.h"

#include <gtest/gtest.h>

using namespace veska;

TEST(LaunchGate, LaunchWorkRunsOnceAndRefreshesOnlyWithAServer)
{
    LaunchGate gate;
    EXPECT_TRUE(gate.launch());
    EXPECT_FALSE(gate.launch());
    EXPECT_FALSE(gate.launch());
    EXPECT_FALSE(LaunchGate::refreshes(QString()));
    EXPECT_TRUE(LaunchGate::refreshes(QStringLiteral("https://calm.example")));
}

TEST(LaunchGate, TheLatestKeptLinkComesBackOnceWhenTheLaunchRefreshEnds)
{
    LaunchGate gate;
    gate.refreshAsked(false, true);
    EXPECT_TRUE(gate.refreshing());
    gate.keep(QStringLiteral("veska://practice/quiet-rest"));
    gate.keep(QStringLiteral("veska://practice/box-breathing"));
    EXPECT_EQ(gate.pendingLink(), QStringLiteral("veska://practice/box-breathing"));
    // Still busy: nothing yet.
    EXPECT_EQ(gate.busyChanged(true), QString());
    EXPECT_TRUE(gate.refreshing());
    EXPECT_EQ(gate.busyChanged(false), QStringLiteral("veska://practice/box-breathing"));
    EXPECT_FALSE(gate.refreshing());
    EXPECT_EQ(gate.pendingLink(), QString());
    // Later busy spells are not the launch's.
    EXPECT_EQ(gate.busyChanged(false), QString());
}

TEST(LaunchGate, ARefreshTheBusyRunnerRefusedIsNotTheLaunchs)
{
    const struct {
        bool before;
        bool after;
        bool refreshing;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        LaunchGate gate;
        gate.refreshAsked(c.before, c.after);
        EXPECT_EQ(gate.refreshing(), c.refreshing);
        // Without a refresh of its own the gate hands nothing back.
        gate.keep(QStringLiteral("veska://practice/quiet-rest"));
        EXPECT_EQ(gate.busyChanged(false).isEmpty(), !c.refreshing);
    }
}
