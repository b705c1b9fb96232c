#include "WidgetFixture.h"

#include "design/CardSheet.h"
#include "design/SheetHost.h"
#include "design/Theme.h"

#include "support/WidgetSupport.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace veska::test {
namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

void fill(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

// Under a sheet the window is shown as it stood, dimmed, and is not drawn again while the sheet is up:
// a change inside the sheet costs no repaint of the page beneath. Closing the sheet lets the page paint.
TEST(SheetHost, ShowsTheWindowBeneathAsItStoodAndPaintsItNoMoreUntilClosed)
{
    Theme theme;
    QWidget window;
    window.resize(400, 300);
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    const QColor blue(0x20, 0x40, 0x60);
    fill(*page, blue);
    window.show();
    settle(20);

    SheetHost* host = SheetHost::of(theme, &window);
    ASSERT_NE(host, nullptr);
    host->present(new QWidget, SheetHost::CancelItem{QString(), QStringLiteral("Done"), QString()});
    settle(20);
    EXPECT_TRUE(host->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shown = window.grab().toImage();
    EXPECT_TRUE(sameColour(pixel(shown, 10, 10), blend(blue, Qt::black, 0.45)));

    PaintCount count(page);
    page->update();
    host->panel()->update();
    settle(20);
    EXPECT_EQ(count.paints, 0);

    host->dismiss();
    settle(20);
    EXPECT_FALSE(host->testAttribute(Qt::WA_OpaquePaintEvent));
    page->update();
    settle(20);
    EXPECT_GT(count.paints, 0);
}

// The card sheet inside a page does the same for what lies under its backdrop and shadow.
TEST(CardSheet, ShowsTheHostBeneathAsItStoodAndPaintsItNoMoreUntilClosed)
{
    Theme theme;
    QWidget host;
    host.resize(400, 300);
    auto* page = new QWidget(&host);
    page->setGeometry(host.rect());
    const QColor blue(0x20, 0x40, 0x60);
    fill(*page, blue);
    host.show();
    settle(20);

    auto* sheet = new CardSheet(theme, QStringLiteral("Imagery"), &host);
    sheet->setContent(new QWidget);
    sheet->open();
    settle(20);
    EXPECT_TRUE(sheet->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shown = host.grab().toImage();
    EXPECT_TRUE(sameColour(pixel(shown, 3, 3), blend(blue, Qt::black, 0.45)));

    PaintCount count(page);
    page->update();
    sheet->card()->update();
    settle(20);
    EXPECT_EQ(count.paints, 0);

    sheet->done(QDialog::Accepted);
    settle(20);
    page->update();
    settle(20);
    EXPECT_GT(count.paints, 0);
}

// A window's sheet host is often made before the pages it will cover: they are beneath it all the same.
TEST(SheetHost, ShowsAPageMadeAfterItBeneathIt)
{
    Theme theme;
    QWidget window;
    window.resize(400, 300);
    SheetHost* host = SheetHost::of(theme, &window);
    ASSERT_NE(host, nullptr);
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    const QColor green(0x30, 0x60, 0x40);
    fill(*page, green);
    window.show();
    settle(20);

    host->present(new QWidget, SheetHost::CancelItem{QString(), QStringLiteral("Done"), QString()});
    settle(20);
    const QImage shown = window.grab().toImage();
    EXPECT_TRUE(sameColour(pixel(shown, 10, 10), blend(green, Qt::black, 0.45)));
}

} // namespace veska::test
