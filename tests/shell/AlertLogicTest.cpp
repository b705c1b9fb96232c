#include "shell/logic/AlertLogic.h"

#include <gtest/gtest.h>

using namespace veska;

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
