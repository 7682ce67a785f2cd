#pragma once

#include "platform/ui/ImageLoader.h"
#include "platform/ui/ViewMixin.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

class QMovie;
class QBuffer;

namespace platform {

class Timer;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

// Shows an image: by the system's image name (a missing name shows the visible
// placeholder), a pixmap, a remote address through ImageLoader (GIFs play), or a
// sequence of frames.
class ImageView : public ViewMixin<QWidget> {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QString &imageName, QWidget *parent = nullptr);
    ~ImageView() override;

    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }
    void setImageNamed(const QString &name);
    QString imageName() const { return m_name; }
    bool isShowingMissingPlaceholder() const { return m_missing; }

    // The placeholder image (by name) shows until the picture arrives and stays on failure.
    void setImageWithURL(const QUrl &url, const QString &placeholderName = QString());
    // With a placeholder picture, the loader's progress and the end of the load (the picture,
    // or a null one and the error); a success is shown first. Nothing runs once the view is
    // gone, another picture is set or cancelCurrentImageLoad() is called.
    using LoadCompletion = std::function<void(const QImage &image, const QString &error)>;
    void setImageWithURL(const QUrl &url, const QPixmap &placeholder, ImageLoader::Progress progress,
                         LoadCompletion completed);
    void cancelCurrentImageLoad();
    QUrl imageURL() const { return m_url; }
    bool isAnimatedImage() const { return m_movie != nullptr; }

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode m);

    // Frame animation, timed by platform::Clock.
    void setAnimationImages(const QList<QPixmap> &frames);
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    QSize sizeThatFits(const QSize &room) const override;
    QSize sizeHint() const override { return sizeThatFits(QSize()); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void stopMovie();
    void showLoaded(const QImage &image, const QByteArray &data, bool animated);
    QPixmap currentPixmap() const;

    QPixmap m_image;
    QString m_name;
    bool m_missing = false;
    QUrl m_url;
    // m_image is the picture loaded from m_url.
    bool m_showsURL = false;
    quint64 m_loadToken = 0;
    ContentMode m_mode = ContentMode::ScaleToFill;
    QMovie *m_movie = nullptr;
    QBuffer *m_movieBuffer = nullptr;
    QList<QPixmap> m_frames;
    int m_frameIndex = 0;
    double m_animationDuration = 0;
    Timer *m_frameTimer = nullptr;
};

} // namespace platform
