#pragma once

#include "core/Catalog.h"
#include "design/KeptPicture.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace veska {

class AppModel;
class Theme;
class MetaChips;
class PhotoLoader;

/// The header picture of a practice: its drawn art, the downloaded photo over it once one has been
/// read (scaled to fill, cropped), a gradient into the page background (opacity 0, 0.55, 0.96), and
/// the title (display font of 32) with its facts at the bottom left. `height` points high (270 on the
/// detail page), corners of radius 20.
///
/// The photo is fetched when the artwork is first shown, again when it is shown after having been
/// hidden without a photo, and when `setPractice` brings another image. A practice without an image
/// asks for nothing and says nothing. A failed download or read sets the model's message to "Using
/// bundled artwork. " and the failure's sentence; the drawn art stays. Bytes that are no image show
/// nothing and say nothing. A download whose artwork was hidden, given another practice or destroyed
/// meanwhile ends silently: nobody waits for it any more.
class Artwork : public QWidget {
    Q_OBJECT

public:
    Artwork(AppModel& model, Theme& theme, const Practice& practice, double height = 270,
            QWidget* parent = nullptr);

    void setPractice(const Practice& practice);
    const Practice& practice() const { return m_practice; }
    bool hasPhoto() const { return !m_photo.isNull(); }
    /// How many downloads this artwork has started.
    int downloadsStarted() const;
    /// Whether a download is under way.
    bool isLoading() const;
    QLabel* titleLabel() const { return m_title; }

    static constexpr double cornerRadius = 20;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// A photo was read and is now shown.
    void photoLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void start();
    void accept(const QImage& photo);
    void reportFailure(const QString& sentence);

    AppModel& m_model;
    Theme& m_theme;
    Practice m_practice;
    double m_height;
    QImage m_photo;
    // Over the imagery card's moving scene it is shown up to 30 times a second.
    KeptPicture m_picture;
    QLabel* m_title;
    MetaChips* m_chips;
    PhotoLoader* m_loader;
};

} // namespace veska
