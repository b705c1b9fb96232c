#include "shell/Artwork.h"

#include "core/AppModel.h"
#include "design/ArtView.h"
#include "design/CardPhoto.h"
#include "design/DesignTheme.h"
#include "design/MetaChips.h"
#include "design/RoundedShapes.h"
#include "shell/logic/DetailLogic.h"

#include <QFile>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

Artwork::Artwork(AppModel& model, const Practice& practice, double height, QWidget* parent)
    : QWidget(parent), m_model(model), m_practice(practice), m_height(height), m_title(new QLabel(this)),
      m_chips(new MetaChips(practice, DesignTheme::primary(DesignTheme::palette(model)), this))
{
    setFixedHeight(int(std::lround(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addStretch(1);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setText(practice.title);
    m_title->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_title);
    column->addWidget(m_chips, 0, Qt::AlignLeft);
    auto restyle = [this] {
        const Palette p = DesignTheme::palette(m_model);
        m_title->setFont(DesignTheme::font(p.displayFont(32)));
        m_chips->setTint(DesignTheme::primary(p));
        update();
    };
    restyle();
    connect(&model, &AppModel::preferencesChanged, this, restyle);
}

void Artwork::setPractice(const Practice& practice)
{
    const bool sameImage = practice.imageAsset == m_practice.imageAsset;
    m_practice = practice;
    m_title->setText(practice.title);
    m_chips->setPractice(practice);
    update();
    if (!sameImage) {
        // The running download is for the old image: its result is no longer wanted.
        ++m_generation;
        m_loading = false;
        if (isVisible()) {
            start();
        }
    }
}

QSize Artwork::sizeHint() const
{
    return QSize(400, int(std::lround(m_height)));
}

void Artwork::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loading && m_photo.isNull()) {
        start();
    }
}

void Artwork::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        // A minimised window still waits for its photo.
        return;
    }
    // Off screen, nobody waits for the photo: a download under way ends without a word.
    if (m_loading) {
        ++m_generation;
        m_loading = false;
    }
}

void Artwork::start()
{
    const QString asset = m_practice.imageAsset.value_or(QString());
    if (asset.isEmpty()) {
        return;
    }
    ++m_started;
    m_loading = true;
    // The task runs on by itself; it reaches the artwork only through the QPointer.
    load(QPointer<Artwork>(this), &m_model, asset, m_generation);
}

QCoro::Task<void> Artwork::load(QPointer<Artwork> view, AppModel* model, QString asset, int generation)
{
    QString path;
    QString failure;
    try {
        path = co_await model->fetchMedia(asset);
    } catch (const std::exception& error) {
        failure = AppModel::sentenceFor(error);
    } catch (...) {
        failure = QStringLiteral("Something went wrong. Please try again.");
    }
    // The page may have been left while the download waited: then nothing is touched or said.
    if (!view) {
        co_return;
    }
    view->finish(generation, path, failure);
}

void Artwork::finish(int generation, const QString& path, const QString& failure)
{
    if (generation != m_generation) {
        return;
    }
    m_loading = false;
    if (!failure.isEmpty()) {
        m_model.setMessage(DetailLogic::artworkFailureMessage(failure));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_model.setMessage(
            DetailLogic::artworkFailureMessage(QStringLiteral("The media file could not be read.")));
        return;
    }
    file.close();
    // Bytes that are no picture leave the drawn art in place, without a message.
    QImage image = CardPhoto::decode(path, QSize());
    if (image.isNull()) {
        return;
    }
    m_photo = std::move(image);
    update();
    Q_EMIT photoLoaded();
}

void Artwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    const Palette p = DesignTheme::palette(m_model);
    painter.setClipPath(Shapes::roundedRect(box, cornerRadius));
    ArtView::paintArt(painter, box, m_model, m_practice.method);
    if (!m_photo.isNull()) {
        const QSizeF fill = QSizeF(m_photo.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2,
                            fill.width(), fill.height());
        painter.drawImage(target, m_photo);
    }
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, Shapes::withOpacity(p.backgroundColor, 0));
    shade.setColorAt(0.5, Shapes::withOpacity(p.backgroundColor, 0.55));
    shade.setColorAt(1, Shapes::withOpacity(p.backgroundColor, 0.96));
    painter.fillRect(box, shade);
}

} // namespace veska
