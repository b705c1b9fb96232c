#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace veska {

/// The picture of the scene's slow motion at one moment: wave streaks, twinkling stars or drifting
/// mist, rain over them, and the dimming veil last. Every position comes from `Visuals::noise` of the
/// element's index and a channel of its own, never from a random generator, so equal inputs always
/// give an equal picture.
namespace AmbientMotion {

enum class Layer { Wave, Star, MistBank, Mote, Rain, Veil };

/// How a shape is drawn: `rect` filled, the ellipse in `rect` filled, `line` stroked 1 point wide, or
/// the circle in `rect` filled with a radial gradient from `rgb` at `opacity` in the centre to clear
/// at the edge.
enum class Form { Rect, Ellipse, Line, Glow };

struct Shape {
    Layer layer = Layer::Veil;
    Form form = Form::Rect;
    QRectF rect;
    QLineF line;
    quint32 rgb = 0; ///< 0xRRGGBB
    double opacity = 1;

    friend bool operator==(const Shape&, const Shape&) = default;
};

inline constexpr int waveCount = 26;
inline constexpr int starCount = 70;
inline constexpr int mistBankCount = 7;
inline constexpr int moteCount = 14;
inline constexpr int rainCount = 90;

/// The shapes of one frame, back to front, for a canvas `w` × `h` points at `t` seconds from the
/// view's start. `kind` "waves", "stars" or "mist" draws that layer, any other text none; `rain` adds
/// the rain over it; `reduce` leaves only the veil; the veil (a black rectangle over the canvas at
/// `Ambient::dimFraction(dimMinutes, t)`) comes last and only when that is above 0.
std::vector<Shape> ambientShapes(const QString& kind, bool rain, int dimMinutes, bool reduce, double w,
                                 double h, double t);

/// The same into `out` (cleared first), so a caller that draws every frame can keep its buffer.
void ambientShapes(std::vector<Shape>& out, const QString& kind, bool rain, int dimMinutes, bool reduce,
                   double w, double h, double t);

} // namespace AmbientMotion

} // namespace veska
