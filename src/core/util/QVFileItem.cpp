/*
 * Builds a shared item from three texts through its setters; nothing is checked, so empty texts or
 * a path without a file are stored as given.
 */
#include "core/util/QVFileItem.h"

std::shared_ptr<QVFileItem> QVFileItem::factorySelectFileModelWithFilename(const QString &filename,
                                                                           const QString &filepath,
                                                                           const QString &filesize)
{
    auto item = std::make_shared<QVFileItem>();
    item->setFilename(filename);
    item->setFilepath(filepath);
    item->setFilesize(filesize);
    return item;
}
