#pragma once

#include "core/Catalog.h"
#include "design/PhotoLoader.h"

#include <QImage>
#include <QWidget>

namespace veska {

/// A practice's downloaded photo laid over the artwork beneath it: `height` points high, as wide as
/// offered, scaled to fill and cropped. Until a photo has arrived (or when there is none) it draws
/// nothing, so the artwork shows through. It ignores clicks and has no accessible name.
///
/// The download (through `fetch`) starts when the view is shown without a photo and nothing under way,
/// so a card whose photo failed tries again when it is shown again, and again when `setPractice`
/// brings another image. Every failure (no image, download, reading or decoding) ends silently: a card
/// never reports one. A result that arrives after the view was destroyed or given another practice is
/// dropped. Only the decoded picture, scaled down to the card, is kept, never the downloaded bytes.
class CardPhoto : public QWidget {
    Q_OBJECT

public:
    CardPhoto(PhotoLoader::Fetch fetch, const Practice& practice, double height = 128,
              QWidget* parent = nullptr);

    void setPractice(const Practice& practice);
    /// Whether a photo is shown.
    bool hasPhoto() const { return !m_image.isNull(); }
    const QImage& photo() const { return m_image; }
    /// How many downloads this view has started.
    int downloadsStarted() const { return m_loader->loadsStarted(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    /// A photo was decoded and is now shown.
    void photoLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void accept(const QImage& image);

    Practice m_practice;
    double m_height;
    QImage m_image;
    PhotoLoader* m_loader;
    bool m_shown = false;
};

} // namespace veska
