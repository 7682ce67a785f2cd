/*
 * Paints one picture at a time, taken from a pixmap, a named image, a remote address or a list of
 * frames. The setters all pass through setImage(), which cancels the pending load, stops the movie
 * and clears the name and address; each setter then records its own source. A remote picture
 * arrives later in showLoaded(), provided m_url still holds the address it was asked for.
 * currentPixmap() decides what is visible, and both sizing and painting rely on it.
 */
#include "platform/ui/ImageView.h"

#include "platform/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"

#include <QBuffer>
#include <QMovie>

namespace platform {

ImageView::ImageView(QWidget *parent) : ViewMixin<QWidget>(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

ImageView::ImageView(const QString &imageName, QWidget *parent) : ImageView(parent)
{
    setImageNamed(imageName);
}

// The token is 0 when nothing is pending, which cancel() ignores.
ImageView::~ImageView()
{
    ImageLoader::shared().cancel(m_loadToken);
}

// The movie reads from the buffer, so it is stopped and queued for deletion first. deleteLater()
// also allows a call from within one of the movie's own signals.
void ImageView::stopMovie()
{
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
        m_movie = nullptr;
    }
    if (m_movieBuffer) {
        m_movieBuffer->deleteLater();
        m_movieBuffer = nullptr;
    }
}

void ImageView::setImage(const QPixmap &image)
{
    // The same picture again (a cell configured with what it shows) changes nothing.
    if (image.cacheKey() == m_image.cacheKey() && m_name.isEmpty() && !m_missing && m_url.isEmpty() &&
        !m_movie && !m_loadToken)
        return;
    // Cancelled before the state is reset, so a late answer can't replace the picture set here.
    ImageLoader::shared().cancel(m_loadToken);
    m_loadToken = 0;
    m_url = QUrl();
    m_showsURL = false;
    stopMovie();
    m_image = image;
    m_name.clear();
    m_missing = false;
    updateGeometry();
    update();
}

void ImageView::setImageNamed(const QString &name)
{
    // Also covers a missing name: while its placeholder shows, setting the same name again doesn't
    // search the disk.
    if (!name.isEmpty() && name == m_name && m_url.isEmpty() && !m_movie && !m_loadToken)
        return;
    QPixmap pm = name.isEmpty() ? QPixmap() : Image::named(name);
    setImage(pm);
    // Set after setImage(), which clears both the name and the missing flag. An empty name shows
    // nothing and doesn't count as missing.
    m_name = name;
    m_missing = !name.isEmpty() && pm.isNull();
}

void ImageView::setImageWithURL(const QUrl &url, const QString &placeholderName)
{
    // The picture of that address already shown stays (no placeholder flash, no decode).
    if (m_showsURL && !url.isEmpty() && url == m_url)
        return;
    if (placeholderName.isEmpty())
        setImage(QPixmap());
    else
        setImageNamed(placeholderName);
    // Must come after the placeholder, whose setter clears m_url, and before load(), which may
    // answer from memory before it returns; the callback compares against this value.
    m_url = url;
    QPointer<ImageView> self(this);
    const quint64 token = ImageLoader::shared().load(url, this, [self, url](const ImageLoader::Result &r) {
        if (!self || self->m_url != url || r.image.isNull())
            return;
        self->m_loadToken = 0;
        self->showLoaded(r.image, r.data, r.animated);
    });
    // After an answer given at once the token is 0. If that answer led to another address being
    // set, the check keeps this token from overwriting the newer one.
    if (m_url == url)
        m_loadToken = token;
}

// Unlike the overload above, this one has no shortcut for an address already shown: the
// placeholder goes up and the load is asked for each time.
void ImageView::setImageWithURL(const QUrl &url, const QPixmap &placeholder, ImageLoader::Progress progress,
                                LoadCompletion completed)
{
    setImage(placeholder);
    m_url = url;
    QPointer<ImageView> self(this);
    const quint64 token = ImageLoader::shared().load(
        url, this,
        [self, url, progress](qint64 received, qint64 expected) {
            if (self && self->m_url == url && progress)
                progress(received, expected);
        },
        [self, url, completed](const ImageLoader::Result &r) {
            if (!self || self->m_url != url)
                return;
            self->m_loadToken = 0;
            if (!r.image.isNull())
                self->showLoaded(r.image, r.data, r.animated);
            // Called last, when the view's state is settled, because the handler may set another
            // picture or delete the view. The error text is empty on success and filled on
            // failure.
            if (completed)
                completed(r.image, r.image.isNull()
                                       ? (r.error.isEmpty() ? QStringLiteral("no picture") : r.error)
                                       : QString());
        });
    if (m_url == url)
        m_loadToken = token;
}

// What is on screen stays, a playing movie included. With m_showsURL cleared, setting the same
// address again loads it anew.
void ImageView::cancelCurrentImageLoad()
{
    ImageLoader::shared().cancel(m_loadToken);
    m_loadToken = 0;
    m_url = QUrl();
    m_showsURL = false;
}

// m_url is left alone and m_showsURL is set, which lets a repeated request for the same address
// return early. The still image goes into m_image even for an animation, whose movie then supplies
// the visible frames.
void ImageView::showLoaded(const QImage &image, const QByteArray &data, bool animated)
{
    stopMovie();
    m_image = QPixmap::fromImage(image);
    m_showsURL = true;
    m_missing = false;
    m_name.clear();
    if (animated) {
        // The movie reads its frames from this buffer while it plays, so the buffer has to live as
        // long as the movie.
        m_movieBuffer = new QBuffer(this);
        m_movieBuffer->setData(data);
        m_movieBuffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(m_movieBuffer, QByteArray(), this);
        connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        m_movie->start();
    }
    updateGeometry();
    update();
}

void ImageView::setContentMode(ContentMode m)
{
    m_mode = m;
    update();
}

void ImageView::setAnimationImages(const QList<QPixmap> &frames)
{
    m_frames = frames;
    // The old index could lie past the end of a shorter list.
    m_frameIndex = 0;
    update();
}

void ImageView::startAnimating()
{
    if (m_frames.isEmpty())
        return;
    if (!m_frameTimer)
        m_frameTimer = new Timer(this);
    // Without a set duration the frames run at 30 a second: 15 frames take 0.5 s. With 2 s set, 10
    // frames get 0.2 s each. The interval is fixed here, so a new duration or frame count changes
    // the pace at the next start.
    const double duration = m_animationDuration > 0 ? m_animationDuration : m_frames.size() / 30.0;
    m_frameTimer->start(duration / m_frames.size(), true, [this] {
        // The frames can be replaced by an empty list while the timer runs; the lower limit of 1
        // avoids a division by zero.
        m_frameIndex = (m_frameIndex + 1) % std::max<qsizetype>(1, m_frames.size());
        update();
    });
}

// With the timer stopped, currentPixmap() goes back to the movie or the still image.
void ImageView::stopAnimating()
{
    if (m_frameTimer)
        m_frameTimer->stop();
    m_frameIndex = 0;
    update();
}

bool ImageView::isAnimating() const
{
    return m_frameTimer && m_frameTimer->isActive();
}

// Running frames come before the movie, and the movie before the still image.
QPixmap ImageView::currentPixmap() const
{
    if (isAnimating() && !m_frames.isEmpty())
        return m_frames.value(m_frameIndex);
    if (m_movie)
        return m_movie->currentPixmap();
    return m_image;
}

// The offered room is ignored: the answer is the picture's own size in points, 24 x 24 for a
// missing image, or nothing when there is no picture.
QSize ImageView::sizeThatFits(const QSize &) const
{
    const QPixmap pm = currentPixmap();
    if (pm.isNull())
        return m_missing ? QSize(24, 24) : QSize(0, 0);
    return Image::pointSize(pm).toSize();
}

void ImageView::paintEvent(QPaintEvent *e)
{
    paintBackground();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (cornerRadius() > 0 && clipsToBounds()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
        p.setClipPath(path);
    }
    QPixmap pm = currentPixmap();
    // Built at the view's size but at most 400 on a side, so a 600 x 300 view gets a 400 x 300
    // box, which the content mode then places like any picture.
    if (pm.isNull() && m_missing)
        pm = Image::placeholder(size().boundedTo(QSize(400, 400)));
    if (!pm.isNull()) {
        const QSizeF natural = Image::pointSize(pm);
        const QRectF bounds(rect());
        QRectF target = bounds;
        switch (m_mode) {
        case ContentMode::ScaleToFill:
            break;
        // A 100 x 50 picture in a 200 x 200 view becomes 200 x 100 and starts at y = 50, leaving
        // equal bands above and below.
        case ContentMode::ScaleAspectFit: {
            QSizeF s = natural.scaled(bounds.size(), Qt::KeepAspectRatio);
            target = QRectF(bounds.center() - QPointF(s.width() / 2, s.height() / 2), s);
            break;
        }
        // The same picture becomes 400 x 200 and starts at x = -100, so the view's edges cut off
        // 100 on each side.
        case ContentMode::ScaleAspectFill: {
            QSizeF s = natural.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
            target = QRectF(bounds.center() - QPointF(s.width() / 2, s.height() / 2), s);
            break;
        }
        case ContentMode::Center:
            target = QRectF(bounds.center() - QPointF(natural.width() / 2, natural.height() / 2), natural);
            break;
        }
        // The target is in points, but the source rectangle is in the pixmap's own pixels, hence
        // pm.rect() and not the natural size.
        p.drawPixmap(target, pm, QRectF(pm.rect()));
    }
    // The rounded clip belongs to this painter, so it ends before the border is drawn.
    p.end();
    paintBorder();
    Q_UNUSED(e);
}

} // namespace platform
