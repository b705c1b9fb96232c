#pragma once

#include <QPixmap>

class QPainter;
class QRect;
class QWidget;

/// What a sheet that covers its host shows behind its card: the host as it stood when the sheet
/// opened, taken once, so that a repaint of the sheet is a copy and repaints nothing beneath it.
namespace veska::SheetBackdrop {

/// `host` drawn at its pixel ratio: its own background and each visible child that lies below
/// `sheet` in the stacking order (all of them while `sheet` is not one of its children). The caller
/// dims it.
QPixmap beneath(QWidget* host, const QWidget* sheet);

/// Copies the `exposed` area of `picture` one to one: no scaling, no blending.
void blit(QPainter& painter, const QPixmap& picture, const QRect& exposed);

} // namespace veska::SheetBackdrop
