/*
 * Draws a practice's header in layers: generated art, the photo if there is one, then a shade that
 * keeps the title readable. Showing the widget starts the photo download through the loader, whose
 * signals lead back to accept or reportFailure. The painted result is kept between paints, so
 * whatever changes its look must clear it before asking for an update. Hiding the widget or
 * switching to another image cancels the download under way.
 */
#include "shell/Artwork.h"

#include "core/AppModel.h"
#include "design/ArtView.h"
#include "design/MetaChips.h"
#include "design/PhotoLoader.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "shell/MediaFetch.h"
#include "shell/logic/DetailLogic.h"

#include <QHideEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

Artwork::Artwork(AppModel& model, Theme& theme, const Practice& practice, double height, QWidget* parent)
    : QWidget(parent), m_model(model), m_theme(theme), m_practice(practice), m_height(height),
      m_title(new QLabel(this)), m_chips(new MetaChips(practice, Theme::primary(theme.palette()), this)),
      m_loader(new PhotoLoader(MediaFetch::from(model), {}, this))
{
    connect(m_loader, &PhotoLoader::loaded, this, &Artwork::accept);
    connect(m_loader, &PhotoLoader::failed, this, &Artwork::reportFailure);
    setFixedHeight(int(std::lround(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    // The stretch takes the spare height and pushes title and chips to the bottom, where the shade
    // is strongest.
    column->addStretch(1);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setText(practice.title);
    m_title->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_title);
    column->addWidget(m_chips, 0, Qt::AlignLeft);
    // Run once by hand for the first look and again on each theme change. The kept picture holds
    // colours of the old palette, so it is cleared too.
    auto restyle = [this] {
        const Palette p = m_theme.palette();
        m_title->setFont(Theme::font(p.displayFont(32)));
        m_chips->setTint(Theme::primary(p));
        m_picture.clear();
        update();
    };
    restyle();
    connect(&theme, &Theme::changed, this, restyle);
}

void Artwork::setPractice(const Practice& practice)
{
    // Compared before m_practice is overwritten; afterwards the two would always be equal.
    const bool sameImage = practice.imageAsset == m_practice.imageAsset;
    m_practice = practice;
    m_title->setText(practice.title);
    m_chips->setPractice(practice);
    m_picture.clear();
    update();
    if (!sameImage) {
        // The running download is for the old image: its result is no longer wanted.
        m_loader->cancel();
        // While hidden, no download is started from here. start reads m_practice, which already
        // holds the new image.
        if (isVisible()) {
            start();
        }
    }
}

int Artwork::downloadsStarted() const
{
    return m_loader->loadsStarted();
}

bool Artwork::isLoading() const
{
    return m_loader->isLoading();
}

QSize Artwork::sizeHint() const
{
    return QSize(400, int(std::lround(m_height)));
}

void Artwork::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from being minimised also gets a show event, perhaps with its download
    // still running; the loading test prevents a second one.
    if (!m_loader->isLoading() && m_photo.isNull()) {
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
    m_loader->cancel();
}

void Artwork::start()
{
    m_loader->load(m_practice.imageAsset.value_or(QString()));
}

void Artwork::accept(const QImage& photo)
{
    // The photo is stored before the signal goes out, so a listener that asks hasPhoto sees the
    // new state.
    m_photo = photo;
    m_picture.clear();
    update();
    Q_EMIT photoLoaded();
}

void Artwork::reportFailure(const QString& sentence)
{
    // Bytes that are no picture leave the drawn art in place, without a message.
    if (!sentence.isEmpty()) {
        m_model.setMessage(DetailLogic::artworkFailureMessage(sentence));
    }
}

void Artwork::paintEvent(QPaintEvent* event)
{
    m_picture.paint(*this, *event, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        const Palette p = m_theme.palette();
        // The clip is set before any drawing, so art, photo and shade all get the rounded corners.
        painter.setClipPath(Shapes::roundedRect(box, cornerRadius));
        ArtView::paintArt(painter, box, m_theme, m_practice.method);
        if (!m_photo.isNull()) {
            // Expanding makes the photo cover the box, and centring splits the overflow. An 800 by
            // 600 photo in a 400 by 270 box becomes 400 by 300 and starts at -15, losing 15 at top
            // and bottom.
            const QSizeF fill = QSizeF(m_photo.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2,
                                fill.width(), fill.height());
            painter.drawImage(target, m_photo);
        }
        // Drawn last so that it darkens or lightens the photo as well as the art towards the
        // page's background colour.
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0, Shapes::withOpacity(p.backgroundColor, 0));
        shade.setColorAt(0.5, Shapes::withOpacity(p.backgroundColor, 0.55));
        shade.setColorAt(1, Shapes::withOpacity(p.backgroundColor, 0.96));
        painter.fillRect(box, shade);
    });
}

} // namespace veska
