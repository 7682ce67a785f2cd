#pragma once

#include <QImage>
#include <QString>

// What to share to WeChat, filled by the caller.
class QVShareContentItem {
public:
    // 0 text, 1 image, 2 music, 3 video, 4 web page, 5 mini-program card (2 and 3 are refused).
    qint64 contentType() const { return m_contentType; }
    void setContentType(qint64 v) { m_contentType = v; }
    // The title; for a text share, the text itself.
    QString shareTitle() const { return m_shareTitle; }
    void setShareTitle(const QString &v) { m_shareTitle = v; }
    QString shareDescription() const { return m_shareDescription; }
    void setShareDescription(const QString &v) { m_shareDescription = v; }
    // The thumbnail of every kind but the image.
    QImage thumbImage() const { return m_thumbImage; }
    void setThumbImage(const QImage &v) { m_thumbImage = v; }
    // The picture of an image share; the card picture of a mini-program share.
    QImage bigImage() const { return m_bigImage; }
    void setBigImage(const QImage &v) { m_bigImage = v; }
    // The web page; for a mini-program card, the page for clients without mini-programs.
    QString shareUrl() const { return m_shareUrl; }
    void setShareUrl(const QString &v) { m_shareUrl = v; }
    QString miniProgramPath() const { return m_miniProgramPath; }
    void setMiniProgramPath(const QString &v) { m_miniProgramPath = v; }

private:
    qint64 m_contentType = 0;
    QString m_shareTitle;
    QString m_shareDescription;
    QImage m_thumbImage;
    QImage m_bigImage;
    QString m_shareUrl;
    QString m_miniProgramPath;
};
