// Where the keyboard focus goes around sheets and dialogs, and what assistive technologies are told
// has it: a sheet keeps Tab inside itself, a closed sheet or dialog hands the focus back to the control
// that opened it, and a scroll area's or editor's viewport never reports the focus as its own.

#include "WidgetFixture.h"

#include "design/SheetHost.h"
#include "support/WidgetSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace veska;
using namespace veska::test;

namespace {

/// A window with two buttons, "Open" and "Other", ready for a sheet or a dialog.
struct FocusFixture : ::testing::Test {
    WidgetModel model;
    std::unique_ptr<QWidget> window;
    QPushButton* open = nullptr;
    QPushButton* other = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        open = new QPushButton(QStringLiteral("Open"));
        other = new QPushButton(QStringLiteral("Other"));
        column->addWidget(open);
        column->addWidget(other);
        window->resize(600, 500);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        open->setFocus(Qt::TabFocusReason);
    }

    /// A sheet content of three named buttons.
    static QWidget* content(QList<QPushButton*>* buttons)
    {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        for (const char* name : {"First", "Second", "Third"}) {
            auto* button = new QPushButton(QString::fromLatin1(name));
            column->addWidget(button);
            buttons->append(button);
        }
        return page;
    }
};

} // namespace

TEST_F(FocusFixture, ASheetTakesTheFocusKeepsTabInsideAndGivesItBack)
{
    SheetHost* sheet = SheetHost::of(model.theme(), window.get());
    QList<QPushButton*> buttons;
    sheet->present(content(&buttons),
                   SheetHost::CancelItem{QString(), QStringLiteral("Done"), QStringLiteral("Done")});
    settle();
    EXPECT_EQ(QApplication::focusWidget(), buttons.front());

    // Round the sheet both ways: its cancellation item and its three buttons, nothing behind it.
    QList<QWidget*> forward;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(QApplication::focusWidget());
        ASSERT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << "Tab " << i + 1 << " left the sheet";
    }
    EXPECT_EQ(forward.at(3), forward.at(7));
    EXPECT_TRUE(forward.contains(sheet->cancelButton()));
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << "Shift+Tab " << i + 1;
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_EQ(QApplication::focusWidget(), open);
}

TEST_F(FocusFixture, AClosedDialogGivesTheFocusBackToItsOpener)
{
    const struct {
        const char* what;
        bool removeOpener;
    } cases[] = {{"the opener is still there", false}, {"the opener went away meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton* opener = new QPushButton(QStringLiteral("Delete"), window.get());
        window->layout()->addWidget(opener);
        opener->show();
        opener->setFocus(Qt::TabFocusReason);
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete?"),
                                    QStringLiteral("Delete?"), QMessageBox::Cancel, window.get());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        settle();
        if (c.removeOpener) {
            delete opener;
            opener = nullptr;
        }
        box->reject();
        settle();
        // The window is active again and its focus is on a control, never on nothing.
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::focusWidget(), c.removeOpener ? static_cast<QWidget*>(open) : opener);
        delete opener;
    }
}

TEST_F(FocusFixture, AViewportNeverReportsTheFocusOfItsAreaOrEditor)
{
    auto* editor = new QPlainTextEdit(window.get());
    editor->setAccessibleName(QStringLiteral("Note"));
    auto* area = new QScrollArea(window.get());
    area->setAccessibleName(QStringLiteral("Page"));
    area->setWidget(new QWidget);
    window->layout()->addWidget(editor);
    window->layout()->addWidget(area);
    settle();
    for (QAbstractScrollArea* focused :
         {static_cast<QAbstractScrollArea*>(editor), static_cast<QAbstractScrollArea*>(area)}) {
        SCOPED_TRACE(focused->accessibleName().toStdString());
        focused->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focused->hasFocus());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(focused)->state().focused);
        QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(focused->viewport());
        ASSERT_NE(viewport, nullptr);
        EXPECT_FALSE(viewport->state().focused);
        EXPECT_FALSE(viewport->state().focusable);
    }
}
