#pragma once

#include <QSizeF>
#include <QUrl>

// A picture for the viewer; type 4 is a remote picture shown from its URL.
class QVPhotoItem {
public:
    static constexpr unsigned kTypeNetwork = 4;

    QUrl networkPhotoUrl() const { return m_networkPhotoUrl; }
    void setNetworkPhotoUrl(const QUrl &url) { m_networkPhotoUrl = url; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF &s) { m_imageSize = s; }
    unsigned type() const { return m_type; }
    void setType(unsigned t) { m_type = t; }

private:
    QUrl m_networkPhotoUrl;
    QSizeF m_imageSize;
    unsigned m_type = 0;
};
