#pragma once

#include "platform/photos/AssetCollection.h"

#include <QString>

// One album of the photo library as the album list shows it.
class QVAlbumItem {
public:
    QString albumName() const { return m_albumName; }
    void setAlbumName(const QString &v) { m_albumName = v; }
    qint64 count() const { return m_count; }
    void setCount(qint64 v) { m_count = v; }
    // The cover: the last asset of the result, taken when the album is first shown.
    platform::photos::AssetPtr asset() const { return m_asset; }
    void setAsset(const platform::photos::AssetPtr &a) { m_asset = a; }
    platform::photos::FetchResult result() const { return m_result; }
    void setResult(const platform::photos::FetchResult &r) { m_result = r; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 v) { m_index = v; }

private:
    QString m_albumName;
    qint64 m_count = 0;
    platform::photos::AssetPtr m_asset;
    platform::photos::FetchResult m_result;
    qint64 m_index = 0;
};
