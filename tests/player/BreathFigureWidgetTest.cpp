#include "design/Theme.h"
#include "player/BreathFigure.h"
#include "player/logic/PlayerPresenter.h"

#include "support/WidgetSupport.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>

#include <gtest/gtest.h>

namespace veska::test {
namespace {

// Collects the areas the figure paints, as Qt delivers them.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* watched) { watched->installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

PlayerPresenter::Figure figureAt(double scale, double arc, const QString& caption)
{
    PlayerPresenter::Figure f;
    f.scale = scale;
    f.arc = arc;
    f.caption = caption;
    f.centre = PlayerPresenter::Centre::Disc;
    return f;
}

// The pixels where two pictures of the figure differ.
QRegion difference(const QImage& a, const QImage& b)
{
    QRegion out;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                out += QRect(x, y, 1, 1);
            }
        }
    }
    return out;
}

QImage picture(Theme& theme, const PlayerPresenter::Figure& figure)
{
    BreathFigure fresh(theme);
    fresh.show(figure, false);
    return fresh.grab().toImage();
}

} // namespace

// A figure at rest is not drawn again, and each change repaints an area that holds every pixel it
// changed and little more: the end of the arc, the caption's band, the disc's square.
TEST(BreathFigure, RepaintsOnlyWhatChangedAndNothingAtRest)
{
    Theme theme;
    BreathFigure figure(theme);
    const PlayerPresenter::Figure start = figureAt(1.0, 0.30, QStringLiteral("Breathe in"));
    figure.show(start, false);
    figure.QWidget::show();
    settle(20);

    struct Case {
        const char* name;
        PlayerPresenter::Figure next;
        int mostRows; // the tallest repaint allowed
    };
    const Case cases[] = {
        {"the same state again", start, 0},
        {"the arc a little longer", figureAt(1.0, 0.305, QStringLiteral("Breathe in")), 20},
        {"a new caption", figureAt(1.0, 0.30, QStringLiteral("Breathe out")), 40},
        {"a larger disc", figureAt(1.08, 0.30, QStringLiteral("Breathe in")), BreathFigure::discSide + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        figure.show(start, false);
        settle(20);
        const QImage before = figure.grab().toImage();
        PaintLog log(&figure);
        figure.show(c.next, false);
        settle(20);
        const QRegion changed = difference(before, picture(theme, c.next));
        EXPECT_TRUE((changed - log.painted).isEmpty())
            << "changed pixels left unpainted: " << (changed - log.painted).boundingRect().x() << ","
            << (changed - log.painted).boundingRect().y() << " "
            << (changed - log.painted).boundingRect().width() << "x"
            << (changed - log.painted).boundingRect().height() << " painted "
            << log.painted.boundingRect().x() << "," << log.painted.boundingRect().y() << " "
            << log.painted.boundingRect().width() << "x" << log.painted.boundingRect().height();
        EXPECT_LE(log.painted.boundingRect().height(), c.mostRows);
        if (c.mostRows == 0) {
            EXPECT_EQ(log.paints, 0);
        }
    }

    // A glide to a new scale paints the disc's square only, and stops once there.
    figure.show(start, false);
    settle(20);
    PaintLog glide(&figure);
    figure.show(figureAt(1.1, 0.30, QStringLiteral("Breathe in")), true);
    settle(BreathFigure::glideMs + 300);
    EXPECT_GT(glide.paints, 0);
    EXPECT_LE(glide.painted.boundingRect().height(), BreathFigure::discSide + 20);
    EXPECT_DOUBLE_EQ(figure.drawnScale(), 1.1);
    const int paints = glide.paints;
    settle(300);
    EXPECT_EQ(glide.paints, paints);
}

} // namespace veska::test
