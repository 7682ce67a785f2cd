#pragma once

#include "platform/photos/Asset.h"

#include <optional>

namespace platform::photos {

enum AssetCollectionType { AssetCollectionTypeAlbum = 1, AssetCollectionTypeSmartAlbum = 2 };
inline constexpr int kAssetCollectionSubtypeAlbumRegular = 2;
inline constexpr int kAssetCollectionSubtypeSmartAlbumUserLibrary = 209;

struct AssetCollection {
    QString localIdentifier;
    int type = AssetCollectionTypeAlbum;
    int subtype = kAssetCollectionSubtypeAlbumRegular;
    QString localizedTitle;
    QList<AssetPtr> assets; // in the library's order (creation date, then name)
};

using AssetCollectionPtr = std::shared_ptr<const AssetCollection>;

struct FetchOptions {
    bool sortByCreationDateAscending = false;
    std::optional<int> mediaType; // the "mediaType == %ld" predicate
};

// The assets of a fetch, in fetch order.
using FetchResult = QList<AssetPtr>;

} // namespace platform::photos
