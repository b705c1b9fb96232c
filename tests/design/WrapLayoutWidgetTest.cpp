// SPDX-License-Identifier: GPL-3.0-or-later
// The wrapping row of chips: items keep their widths and move to the next line when the row is full.

#include "design/WrapLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace veska::test {
namespace {

class Box : public QWidget {
public:
    Box(int width, int height, QWidget* parent) : QWidget(parent), m_hint(width, height) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

TEST(WrapLayout, ItemsWrapOntoNewLinesAtTheirOwnWidths)
{
    QWidget row;
    auto* flow = new WrapLayout(8, 6, &row);
    const int widths[] = {60, 80, 50, 120, 400};
    std::vector<QWidget*> boxes;
    for (const int w : widths) {
        boxes.push_back(new Box(w, w == 80 ? 30 : 20, &row));
        flow->addWidget(boxes.back());
    }
    const int width = 200;
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));

    const struct {
        QRect expected;
    } cases[] = {
        {QRect(0, 5, 60, 20)},    // line 1, centred on the 30-point item
        {QRect(68, 0, 80, 30)},   //
        {QRect(0, 36, 50, 20)},   // 60 + 8 + 80 + 8 + 50 would pass 200: line 2
        {QRect(58, 36, 120, 20)}, //
        {QRect(0, 62, 200, 20)},  // wider than the row: a line of its own, narrowed
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->geometry(), cases[i].expected);
    }
    EXPECT_EQ(flow->heightForWidth(width), 82);
    // Wide enough for everything at once: one line as high as the tallest item.
    EXPECT_EQ(flow->heightForWidth(2000), 30);
}

} // namespace
} // namespace veska::test
