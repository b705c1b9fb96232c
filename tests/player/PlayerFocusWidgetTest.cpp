// Where the keyboard focus goes on the player screen when its faces and notices change under it.

#include "PlayerWidgetFixture.h"

#include "design/Card.h"
#include "design/FocusOrder.h"
#include "design/IconTile.h"
#include "design/WeatherPicker.h"
#include "player/AudioNotice.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace veska::test {
namespace {

// Adds an active window to the player fixture: QApplication::focusWidget() is null as long as no
// window of the application is active.
struct PlayerFocus : PlayerViewFixture {
    PlayerView& shown()
    {
        PlayerView& v = open();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return v;
    }

    // Gives the name a screen reader would speak, or an empty string for a null widget or one
    // without an accessible interface.
    static QString spoken(QWidget* widget)
    {
        QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }
};

// Finish is pressed by key, so the button that held the focus disappears with the live face. The
// focus must land on the first weather tile.
TEST_F(PlayerFocus, FinishByKeyboardLeavesTheFocusOnTheCheckIn)
{
    PlayerView& v = shown();
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(30);
    v.finishButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v.finishButton(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(v.checkInCard()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), v.checkInPicker()->tiles().front());
    EXPECT_EQ(spoken(QApplication::focusWidget()), QStringLiteral("Stormy"));
}

// Both ways of closing must leave the focus on a named control inside the player, not on nothing
// or on the removed notice.
TEST_F(PlayerFocus, ClosingTheAudioNoticeLeavesTheFocusOnThePlayersFirstControl)
{
    const struct {
        const char* how;
        std::function<void(AudioNotice&)> close;
    } cases[] = {
        {"Silence", [](AudioNotice& n) { n.silenceTile()->click(); }},
        {"Escape", [](AudioNotice& n) { QTest::keyClick(&n, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Practice silent = breathing(QStringLiteral("Quiet count"));
        // A practice without sound is what raises the audio notice.
        silent.sound.clear();
        PlayerView& v = shown();
        ASSERT_EQ(start(silent), std::nullopt);
        settle();
        ASSERT_NE(v.audioNotice(), nullptr);
        c.close(*v.audioNotice());
        settle();
        ASSERT_EQ(v.audioNotice(), nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Compared with the focus order's own answer, so the test does not depend on which control
        // comes first.
        EXPECT_EQ(focus, FocusOrder::firstControl(&v));
        EXPECT_TRUE(v.isAncestorOf(focus));
        EXPECT_FALSE(spoken(focus).isEmpty());
        player->finish(false);
        // The next round opens a new window, so no focus carries over from this one.
        window.reset();
        settle();
    }
}

} // namespace
} // namespace veska::test
