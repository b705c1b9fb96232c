#include "design/logic/AmbientMotion.h"

#include "core/Ambient.h"
#include "design/logic/Visuals.h"

#include <algorithm>
#include <cmath>

namespace veska::AmbientMotion {

namespace {

double n(int i, int k)
{
    return Visuals::noise(i, k);
}

// The channels of the hash, one per quantity, so the quantities of one element are independent.
enum Channel {
    waveY = 1,
    waveLength,
    wavePhase,
    waveSpeed,
    starTwinkle,
    starX,
    starY,
    starRadius,
    mistX,
    mistDrift,
    mistY,
    moteX,
    moteY,
    rainSpeed,
    rainLength,
    rainX,
    rainPhase,
    rainOpacity,
};

void addWaves(std::vector<Shape>& out, double w, double h, double t)
{
    for (int i = 0; i < waveCount; ++i) {
        const double y = (0.62 + 0.36 * n(i, waveY)) * h;
        const double length = 30 + 90 * n(i, waveLength);
        const double speed = 6 + 10 * n(i, waveSpeed);
        // Wrapping over w + L lets a streak leave fully at the right and come back fully from the left.
        const double x = std::fmod(speed * t + n(i, wavePhase) * w, w + length) - length;
        const double opacity = 0.12 + 0.25 * (0.5 + 0.5 * std::sin(i + 0.8 * t));
        out.push_back({Layer::Wave, Form::Rect, QRectF(x, y, length, 1.5), {}, 0xE9E4D0, opacity});
    }
}

void addStars(std::vector<Shape>& out, double w, double h, double t)
{
    for (int i = 0; i < starCount; ++i) {
        const double r = 0.6 + 1.2 * n(i, starRadius);
        const double x = n(i, starX) * w;
        const double y = 0.7 * h * n(i, starY);
        const double opacity = 0.25 + 0.6 * (0.5 + 0.5 * std::sin((0.6 + n(i, starTwinkle)) * t + 7 * i));
        out.push_back({Layer::Star, Form::Ellipse, QRectF(x, y, 2 * r, 2 * r), {}, 0xFFFFFF, opacity});
    }
}

void addMist(std::vector<Shape>& out, double w, double h, double t)
{
    const double radius = 0.28 * w;
    for (int i = 0; i < mistBankCount; ++i) {
        const double cx = std::fmod(n(i, mistX) * w + (4 + 6 * n(i, mistDrift)) * t, 1.6 * w) - 0.3 * w;
        const double cy = (0.35 + 0.55 * n(i, mistY)) * h;
        out.push_back({Layer::MistBank,
                       Form::Glow,
                       QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius),
                       {},
                       0xDCEBE6,
                       0.16});
    }
    for (int i = 0; i < moteCount; ++i) {
        const double cx = n(i, moteX) * w + 12 * std::sin(0.3 * t + i);
        const double cy = (0.4 + 0.5 * n(i, moteY)) * h + 8 * std::cos(0.4 * t + i);
        const double opacity = 0.2 + 0.6 * std::max(std::sin(3 * i + 0.7 * t), 0.0);
        out.push_back({Layer::Mote, Form::Ellipse, QRectF(cx - 2, cy - 2, 4, 4), {}, 0xF6E7A8, opacity});
    }
}

void addRain(std::vector<Shape>& out, double w, double h, double t)
{
    for (int i = 0; i < rainCount; ++i) {
        const double speed = 160 + 160 * n(i, rainSpeed);
        const double length = 10 + 16 * n(i, rainLength);
        const double x = (w + 40) * n(i, rainX) - 20;
        const double y = std::fmod(n(i, rainPhase) * h + speed * t, h + length) - length;
        const double opacity = 0.18 + 0.25 * n(i, rainOpacity);
        out.push_back(
            {Layer::Rain, Form::Line, {}, QLineF(x, y, x - 0.12 * length, y + length), 0xDCE6F2, opacity});
    }
}

} // namespace

void ambientShapes(std::vector<Shape>& out, const QString& kind, bool rain, int dimMinutes, bool reduce,
                   double w, double h, double t)
{
    out.clear();
    if (!reduce) {
        if (kind == Ambient::MotionKind::waves) {
            addWaves(out, w, h, t);
        } else if (kind == Ambient::MotionKind::stars) {
            addStars(out, w, h, t);
        } else if (kind == Ambient::MotionKind::mist) {
            addMist(out, w, h, t);
        }
        if (rain) {
            addRain(out, w, h, t);
        }
    }
    const double veil = Ambient::dimFraction(dimMinutes, t);
    if (veil > 0) {
        out.push_back({Layer::Veil, Form::Rect, QRectF(0, 0, w, h), {}, 0x000000, veil});
    }
}

std::vector<Shape> ambientShapes(const QString& kind, bool rain, int dimMinutes, bool reduce, double w,
                                 double h, double t)
{
    std::vector<Shape> shapes;
    shapes.reserve(waveCount + starCount + rainCount + 1);
    ambientShapes(shapes, kind, rain, dimMinutes, reduce, w, h, t);
    return shapes;
}

} // namespace veska::AmbientMotion
