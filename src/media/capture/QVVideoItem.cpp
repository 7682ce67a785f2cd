#include "media/capture/QVVideoItem.h"

#include <QFileInfo>

std::shared_ptr<QVVideoItem> QVVideoItem::factorySelectVoiceModelWithFilename(const QString &filename,
                                                                              const QString &recordPath,
                                                                              const QString &voiceDuration)
{
    auto item = std::make_shared<QVVideoItem>();
    item->filename = filename;
    item->recordPath = recordPath;
    item->voiceDuration = voiceDuration;
    // The size is all that is wanted: read it from the file system, not the whole file.
    const QFileInfo info(recordPath);
    item->filesize = QString::number(info.isFile() ? info.size() : 0);
    return item;
}
