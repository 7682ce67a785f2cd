#pragma once

#include <QString>
#include <memory>

// An older record of a recorded file; nothing in the app makes or reads one.
class QVVideoItem {
public:
    QString filename;
    QString recordPath;
    QString voiceDuration;
    QString filesize;

    static std::shared_ptr<QVVideoItem> factorySelectVoiceModelWithFilename(const QString &filename,
                                                                            const QString &recordPath,
                                                                            const QString &voiceDuration);
};
