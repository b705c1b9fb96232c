#include "WidgetFixture.h"

#include "design/AccessibleComboBox.h"
#include "design/ChipToggle.h"
#include "design/IconTile.h"
#include "design/Slider.h"
#include "design/WeatherPicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

using namespace veska;
using namespace veska::test;

namespace {

struct ButtonCase {
    const char* what;
    std::function<QAbstractButton*(Theme&)> make;
    QAccessible::Role role;
    QString action;
};

} // namespace

// A screen reader's action on a control runs the click the mouse runs: the page's `clicked` handler
// fires once, and the checked state stays what that handler (or, for Qt's own check boxes, the click)
// makes it, never a look flipped on its own.
TEST(AccessibleButton, EveryButtonsOwnActionRunsItsClick)
{
    WidgetModel model;
    const ButtonCase cases[] = {
        {"a chip", [](Theme& t) { return new ChipToggle(t, QStringLiteral("leaf"), QStringLiteral("All")); },
         QAccessible::CheckBox, QAccessibleActionInterface::toggleAction()},
        {"a tile that opens something",
         [](Theme& t) { return new IconTile(t, QStringLiteral("note"), QStringLiteral("Note")); },
         QAccessible::Button, QAccessibleActionInterface::pressAction()},
        {"a tile that is one choice",
         [](Theme& t) {
             auto* tile = new IconTile(t, QStringLiteral("leaf"), QStringLiteral("Relax"));
             tile->setChoice(true);
             return tile;
         },
         QAccessible::CheckBox, QAccessibleActionInterface::toggleAction()},
        {"a weather tile",
         [](Theme& t) { return new WeatherTile(t, QStringLiteral("sun"), QStringLiteral("Clear")); },
         QAccessible::CheckBox, QAccessibleActionInterface::toggleAction()},
        {"a checkable push button",
         [](Theme&) {
             auto* button = new QPushButton(QStringLiteral("Jaw"));
             button->setCheckable(true);
             return button;
         },
         QAccessible::CheckBox, QAccessibleActionInterface::toggleAction()},
        {"a push button", [](Theme&) { return new QPushButton(QStringLiteral("Save &entry")); },
         QAccessible::Button, QAccessibleActionInterface::pressAction()},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QAbstractButton> button(c.make(model.theme()));
        button->show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button.get());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_FALSE(face->text(QAccessible::Name).contains(QLatin1Char('&')));
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_EQ(face->actionInterface()->actionNames().front(), c.action);

        QSignalSpy clicks(button.get(), &QAbstractButton::clicked);
        const bool before = button->isChecked();
        face->actionInterface()->doAction(c.action);
        ASSERT_TRUE(clicks.wait(1000));
        EXPECT_EQ(clicks.count(), 1);
        // The painted controls leave the state to their owner; Qt's checkable button flips, as on a click.
        const bool flips = qobject_cast<QPushButton*>(button.get()) && button->isCheckable();
        EXPECT_EQ(button->isChecked(), flips ? !before : before);
        EXPECT_EQ(face->state().checked, button->isChecked());
    }
}

// A disabled control offers nothing and does nothing.
TEST(AccessibleButton, ADisabledButtonOffersNoAction)
{
    WidgetModel model;
    ChipToggle chip(model.theme(), QStringLiteral("leaf"), QStringLiteral("All"));
    chip.setEnabled(false);
    chip.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&chip);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    QSignalSpy clicks(&chip, &QAbstractButton::clicked);
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(clicks.wait(300));
}

// A combo box is announced by its own label, its choice read as its value; with no label of its own the
// choice stands in as the name.
TEST(AccessibleComboBox, IsNamedByItsLabelAndReadsItsChoiceAsValue)
{
    QComboBox box;
    box.addItems({QStringLiteral("stress"), QStringLiteral("sleep")});
    box.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("stress"));
    box.setAccessibleName(QStringLiteral("Entry type"));
    box.setCurrentIndex(1);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Entry type"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("sleep"));
    // Its list of choices is its child, where a screen reader picks one.
    ASSERT_EQ(face->childCount(), 1);
    EXPECT_EQ(face->child(0)->object(), static_cast<QObject*>(box.view()));
    EXPECT_EQ(face->indexOfChild(face->child(0)), 0);
}

// A choice's own action chooses it, as a click in the list does: the box takes it and says a person
// chose (the pickers that keep an unknown stored value listen only to that).
TEST(AccessibleComboBox, AChoicesActionChoosesItAsAClickDoes)
{
    QComboBox box;
    box.addItems({QStringLiteral("stress"), QStringLiteral("sleep"), QStringLiteral("headache")});
    box.setAccessibleName(QStringLiteral("Entry type"));
    box.show();
    QSignalSpy chosen(&box, &QComboBox::activated);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box)->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->parent()->object(), &box);
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* sleep = list->child(1);
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->text(QAccessible::Name), QStringLiteral("sleep"));
    EXPECT_EQ(sleep->role(), QAccessible::ListItem);
    EXPECT_EQ(list->indexOfChild(sleep), 1);
    EXPECT_FALSE(sleep->state().selected);
    ASSERT_NE(sleep->actionInterface(), nullptr);
    EXPECT_EQ(sleep->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});

    sleep->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(chosen.wait(1000));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toInt(), 1);
    EXPECT_TRUE(sleep->state().selected);
}

// Scrolling a page of sliders moves the page, not the slider under the pointer; a slider the person
// chose (it has focus) follows the wheel.
TEST(Slider, TheWheelMovesOnlyAFocusedSliderAndOtherwiseScrollsThePage)
{
    QScrollArea area;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* slider = new Slider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(70);
    column->addWidget(slider);
    column->addSpacing(3000);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    EXPECT_EQ(slider->focusPolicy(), Qt::StrongFocus);

    auto wheel = [&] {
        const QPointF at = QPointF(slider->rect().center());
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system: only such a wheel event goes on to the parents when ignored.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(slider, &event);
    };
    area.setFocus();
    wheel();
    EXPECT_EQ(slider->value(), 70);
    EXPECT_FALSE(slider->hasFocus());
    EXPECT_GT(area.verticalScrollBar()->value(), 0);

    area.verticalScrollBar()->setValue(0);
    slider->setFocus();
    wheel();
    EXPECT_NE(slider->value(), 70);
}
