// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about a scroll area while its page is shown, hidden and shrunk.

#include "design/AccessibleScrollArea.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veska::test {
namespace {

struct ScrollAreaFixture : ::testing::Test {
    std::unique_ptr<QWidget> page;
    QScrollArea* area = nullptr;
    QWidget* content = nullptr;

    void SetUp() override
    {
        AccessibleScrollArea::install();
        page = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(page.get());
        area = new QScrollArea(page.get());
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        content = new QWidget;
        content->setMinimumSize(100, 2000);
        area->setWidget(content);
        column->addWidget(area);
        page->resize(300, 300);
        page->show();
        QApplication::processEvents();
        ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    }

    QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(area); }
};

TEST_F(ScrollAreaFixture, AScreenReaderMeetsTheViewportThenTheScrollBar)
{
    QAccessibleInterface* iface = accessible();
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(iface->child(0)->object(), area->viewport());
    EXPECT_EQ(iface->child(1)->object(), area->verticalScrollBar()->parentWidget());
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
    EXPECT_EQ(iface->child(0)->parent()->object(), area);
}

TEST_F(ScrollAreaFixture, HidingThePageKeepsTheChildrenAScreenReaderCounted)
{
    // A reader asks for the count, reads the viewport's whole subtree, then asks for the next child;
    // meanwhile another page is pushed and this one hidden.
    QAccessibleInterface* iface = accessible();
    const int counted = iface->childCount();
    page->hide();
    ASSERT_EQ(iface->childCount(), counted);
    ASSERT_NE(iface->child(counted - 1), nullptr);
    EXPECT_EQ(iface->child(counted - 1)->object(), area->verticalScrollBar()->parentWidget());
}

TEST_F(ScrollAreaFixture, AChildPastTheEndIsNoneEvenAfterTheScrollBarWent)
{
    QAccessibleInterface* iface = accessible();
    const int counted = iface->childCount();
    content->setMinimumSize(100, 10);
    content->resize(100, 10);
    QApplication::processEvents();
    ASSERT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(iface->childCount(), counted - 1);
    for (const int index : {counted - 1, counted, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(iface->child(index), nullptr);
    }
}

// A bar pinned over the area (a child of the area itself, beside its viewport) is met after the viewport,
// not left out of the tree where a screen reader could never reach its buttons.
TEST_F(ScrollAreaFixture, AWidgetLaidOverTheAreaIsMetAfterTheViewport)
{
    auto* bar = new QWidget(area);
    bar->setGeometry(0, 250, 280, 40);
    bar->show();
    QAccessibleInterface* iface = accessible();
    ASSERT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(0)->object(), area->viewport());
    EXPECT_EQ(iface->child(1)->object(), bar);
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
    EXPECT_EQ(iface->child(2)->object(), area->verticalScrollBar()->parentWidget());
    bar->hide();
    EXPECT_EQ(iface->childCount(), 2);
}

} // namespace
} // namespace veska::test
