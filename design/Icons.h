#pragma once

#include <QIcon>

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace veska {

/// Line weights of a drawn symbol, as the text weights they stand beside.
enum class IconWeight { Regular, Medium, Semibold, Bold };

/// Draws symbols by their symbol names (the names `Look::symbol` gives) from the compiled-in icon
/// set, recoloured at draw time. A name without a drawing draws "leaf". Also draws our own pictures
/// ("BrandMark", "ocean").
namespace Icons {

/// The symbol drawn for `symbol`: itself when the set has it, otherwise "leaf".
QString resolve(const QString& symbol);
/// Whether the set has a drawing for `symbol`.
bool has(const QString& symbol);
/// The resource path of the drawing of `symbol` (after falling back to "leaf").
QString resourcePath(const QString& symbol);

/// Draws `symbol` in `color` into the square of side `box.height()` centred in `box`.
void draw(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color,
          IconWeight weight = IconWeight::Regular);

/// `symbol` as a button icon: drawn in a square of side `side` less `inset` on each edge, with
/// `trailingGap` transparent pixels after it (a gap before the button's text).
QIcon icon(const QString& symbol, const QColor& color, IconWeight weight = IconWeight::Regular, int side = 32,
           int inset = 0, int trailingGap = 0);

/// Whether one of our own pictures exists under `name`.
bool hasPicture(const QString& name);
/// Draws one of our own pictures scaled to fill `rect` (keeping its aspect ratio, cropped).
void drawPicture(QPainter& painter, const QRectF& rect, const QString& name);

/// The licence text of the icon set, shipped with the application.
QString iconLicence();

} // namespace Icons

} // namespace veska
