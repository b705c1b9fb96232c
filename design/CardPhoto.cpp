/*
 * Shows one practice's photo by handing its asset name to a `PhotoLoader` and painting the decoded
 * image that comes back. A load starts from the first show or, once shown, from a change of image.
 */
#include "design/CardPhoto.h"

#include <QPainter>

#include <cmath>

namespace veska {

CardPhoto::CardPhoto(PhotoLoader::Fetch fetch, const Practice& practice, double height, QWidget* parent)
    : QWidget(parent), m_practice(practice), m_height(height)
{
    // Decoded for the card's size in device pixels at the moment the file arrives.
    m_loader = new PhotoLoader(
        std::move(fetch),
        [this] {
            // Rounded up to whole device pixels: 300 by 128 points at a ratio of 1.5 asks for 450
            // by 192. The floors of 1 keep the size valid before layout has given a width.
            const qreal ratio = devicePixelRatioF();
            return QSize(std::max(1, int(std::ceil(std::max(width(), 1) * ratio))),
                         std::max(1, int(std::ceil(m_height * ratio))));
        },
        this);
    connect(m_loader, &PhotoLoader::loaded, this, &CardPhoto::accept);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(height)));
}

void CardPhoto::setPractice(const Practice& practice)
{
    // Compared before `m_practice` is overwritten; an equal asset keeps the current photo or
    // download.
    const bool sameImage = practice.imageAsset == m_practice.imageAsset;
    m_practice = practice;
    if (sameImage) {
        return;
    }
    m_loader->cancel();
    m_image = QImage();
    update();
    if (m_shown) {
        start();
    }
}

QSize CardPhoto::sizeHint() const
{
    return QSize(200, int(std::lround(m_height)));
}

void CardPhoto::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    // Shown again after a failure, the card tries once more; a download under way is waited for.
    if (m_image.isNull() && !m_loader->isLoading()) {
        start();
    }
}

void CardPhoto::start()
{
    m_loader->load(m_practice.imageAsset.value_or(QString()));
}

void CardPhoto::accept(const QImage& image)
{
    m_image = image;
    update();
    Q_EMIT photoLoaded();
}

void CardPhoto::paintEvent(QPaintEvent*)
{
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    // The larger scale factor wins: a 400 by 300 image in a 300 by 128 box becomes 300 by 225, so
    // `target` starts at y = -48.5 and the clip trims both ends equally.
    const QSizeF fill = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2,
                        fill.width(), fill.height());
    painter.setClipRect(box);
    painter.drawImage(target, m_image);
}

} // namespace veska
