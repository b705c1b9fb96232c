// Where the keyboard focus goes around sheets and dialogs, what assistive technologies are told has
// it, and how a person sees it: a sheet keeps Tab inside itself, a closed sheet or dialog hands the
// focus back to the control that opened it, a scroll area's or editor's viewport never reports the
// focus as its own, and the focused control carries a ring that stands out in every theme.

#include "WidgetFixture.h"

#include "design/AppStyle.h"
#include "design/CardSheet.h"
#include "design/ChipToggle.h"
#include "design/FocusRing.h"
#include "design/SheetHost.h"
#include "design/Theme.h"
#include "support/WidgetSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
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

TEST_F(FocusFixture, ACardSheetKeepsTabGoingRoundItsOwnControls)
{
    auto* sheet = new CardSheet(model.theme(), QStringLiteral("Sheet"), window.get());
    QList<QPushButton*> buttons;
    sheet->setContent(content(&buttons));
    sheet->open();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), buttons.at(0));

    const struct {
        Qt::Key key;
        QPushButton* from;
        QPushButton* to;
    } moves[] = {
        {Qt::Key_Tab, buttons.at(0), buttons.at(1)},
        {Qt::Key_Tab, buttons.at(2), buttons.at(0)},
        {Qt::Key_Backtab, buttons.at(0), buttons.at(2)},
        {Qt::Key_Backtab, buttons.at(2), buttons.at(1)},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.from->text().toStdString() + (move.key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
        move.from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(move.from, move.key);
        EXPECT_EQ(QApplication::focusWidget(), move.to);
    }
    delete sheet;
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

namespace {

const QString themes[] = {QStringLiteral("Evergreen"), QStringLiteral("Ivory"), QStringLiteral("Dusk"),
                          QStringLiteral("Extra dark")};

/// A styled window as the application's: a filled "Start" button, a combo box, a chip and a check box.
struct RingedWindow {
    explicit RingedWindow(WidgetModel& model)
    {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        start = new QPushButton(QStringLiteral("Start"));
        start->setProperty("prominent", true);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("Evergreen"), QStringLiteral("Ivory")});
        combo->setAccessibleName(QStringLiteral("Theme"));
        chip = new ChipToggle(model.theme(), QStringLiteral("leaf"), QStringLiteral("All"));
        check = new QCheckBox(QStringLiteral("Larger text"));
        for (QWidget* w : {static_cast<QWidget*>(start), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(chip), static_cast<QWidget*>(check)}) {
            column->addWidget(w, 0, Qt::AlignLeft);
        }
        model.theme().styleWindow(window.get());
        window->resize(320, 280);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<QWidget> window;
    QPushButton* start = nullptr;
    QComboBox* combo = nullptr;
    ChipToggle* chip = nullptr;
    QCheckBox* check = nullptr;
};

/// The ring's overlay of `window`, if one shows.
QWidget* shownRing(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("focusRing"))) {
        if (w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

} // namespace

// Whatever a control's own style sheet says, keyboard focus shows a ring 2 points clear of it, in the
// ring colour, standing out 3:1 from the page; a click shows none. Screenshots of each theme.
TEST(FocusRing, AKeyboardFocusIsRingedClearOfTheControlInEveryTheme)
{
    for (const QString& theme : themes) {
        SCOPED_TRACE(theme.toStdString());
        WidgetModel model(theme);
        RingedWindow shown(model);
        const Palette p = model.theme().palette();
        for (QWidget* control : {static_cast<QWidget*>(shown.start), static_cast<QWidget*>(shown.combo),
                                 static_cast<QWidget*>(shown.check)}) {
            SCOPED_TRACE(control->metaObject()->className());
            shown.chip->setFocus(Qt::TabFocusReason);
            control->setFocus(Qt::TabFocusReason);
            settle();
            QWidget* ring = shownRing(shown.window.get());
            ASSERT_NE(ring, nullptr);
            const QRect around(control->mapTo(shown.window.get(), QPoint()), control->size());
            const int out = FocusRing::gap + FocusRing::width;
            EXPECT_EQ(QRect(ring->mapTo(shown.window.get(), QPoint()), ring->size()),
                      around.adjusted(-out, -out, out, out));
            const QImage image = shown.window->grab().toImage();
            // Half-way up the left side, in the ring's own stroke and in the gap before the control.
            const int y = around.center().y();
            const QColor stroke = pixel(image, around.left() - out + 1, y);
            EXPECT_TRUE(sameColour(stroke, focusRingColor(p), 8));
            EXPECT_GE(contrastRatio(stroke, p.backgroundColor), 3.0);
            EXPECT_TRUE(sameColour(pixel(image, around.left() - 1, y), p.backgroundColor, 4));
        }
        shown.chip->setFocus(Qt::TabFocusReason);
        shown.start->setFocus(Qt::TabFocusReason);
        settle();
        screenshot(*shown.window, QStringLiteral("focus-ring-start-") + theme);
        shown.combo->setFocus(Qt::TabFocusReason);
        settle();
        screenshot(*shown.window, QStringLiteral("focus-ring-combo-") + theme);
        shown.chip->setFocus(Qt::TabFocusReason);
        settle();
        // A painted chip draws its own ring; the overlay stays away.
        EXPECT_EQ(shownRing(shown.window.get()), nullptr);
        screenshot(*shown.window, QStringLiteral("focus-ring-chip-") + theme);

        QTest::mouseClick(shown.start, Qt::LeftButton);
        settle();
        EXPECT_TRUE(shown.start->hasFocus());
        EXPECT_EQ(shownRing(shown.window.get()), nullptr);
    }
}

// Fusion outlines a check box in the window colour darkened, lost on the dark themes; ours is outlined
// in the accent and stands out 3:1 from the page in every theme.
TEST(AppStyle, ACheckBoxIsOutlinedThreeToOneInEveryTheme)
{
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new AppStyle);
    for (const QString& theme : themes) {
        SCOPED_TRACE(theme.toStdString());
        WidgetModel model(theme);
        RingedWindow shown(model);
        const Palette p = model.theme().palette();
        QStyleOptionButton option;
        option.initFrom(shown.check);
        const QRect box =
            shown.check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, shown.check);
        const QImage image = shown.check->grab().toImage();
        const QColor edge = pixel(image, box.left() + 1, box.center().y());
        EXPECT_GE(contrastRatio(edge, p.backgroundColor), 3.0) << edge.name().toStdString();
        shown.check->setChecked(true);
        settle();
        screenshot(*shown.window, QStringLiteral("focus-ring-checkbox-") + theme);
    }
    QApplication::setStyle(QStyleFactory::create(before));
}
