/*
 * Checks two pure decisions about the alert: where it goes so that it does not cover the finish
 * control, and whether it opens, updates, closes or stays as it is. Both work from plain values,
 * so no window is shown.
 */
#include "shell/logic/AlertLogic.h"

#include <gtest/gtest.h>

using namespace veska;

TEST(AlertLogic, AnAlertMovesOffTheControlThatEndsTheSession)
{
    const QRect window(0, 0, 1000, 700);
    // An alert that overlaps moves clear by a gap of 8: above, 330 - 80 - 8 = 242; below, 20 + 30
    // + 8 = 58; beside, 450 - 400 - 8 = 42. Above wins when both above and below have room.
    struct Case {
        const char* name;
        QRect alert;
        QRect finish;
        QPoint at;
    } cases[] = {
        {"clear already", QRect(300, 100, 400, 80), QRect(450, 600, 100, 30), QPoint(300, 100)},
        {"no control shown", QRect(300, 300, 400, 80), QRect(), QPoint(300, 300)},
        {"over it: just above", QRect(300, 310, 400, 80), QRect(450, 330, 100, 30), QPoint(300, 242)},
        {"over it near the top: just below", QRect(300, 0, 400, 80), QRect(450, 20, 100, 30),
         QPoint(300, 58)},
        {"no room above or below: beside", QRect(300, 0, 400, 680), QRect(450, 20, 100, 30), QPoint(42, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = AlertLogic::clearOf(c.alert, c.finish, window);
        EXPECT_EQ(at, c.at);
        // An empty finish rectangle intersects nothing, so this holds for the case without a
        // control too.
        EXPECT_FALSE(QRect(at, c.alert.size()).intersects(c.finish));
        EXPECT_TRUE(window.contains(QRect(at, c.alert.size())));
    }
    // A window too small for both: its top.
    EXPECT_EQ(AlertLogic::clearOf(QRect(0, 0, 990, 690), QRect(450, 20, 100, 30), window), QPoint(0, 0));
}

TEST(AlertLogic, OneAlertOpensForAMessageChangesItsTextAndClosesWhenTheMessageEmpties)
{
    using AlertLogic::Step;
    const struct {
        const char* message;
        bool open;
        Step step;
    } cases[] = {{"", false, Step::Nothing},
                 {"", true, Step::Close},
                 {"Could not save.", false, Step::Open},
                 {"Could not save.", true, Step::Update}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " open " << c.open);
        EXPECT_EQ(AlertLogic::step(QString::fromUtf8(c.message), c.open), c.step);
    }
}
