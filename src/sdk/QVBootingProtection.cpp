#include "sdk/QVBootingProtection.h"

#include "platform/Dispatch.h"
#include "platform/Logging.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace {
void writeCount(int count)
{
    platform::Sandbox::ensureDir(platform::Sandbox::applicationSupport());
    // It counts this app's own early ends, which the system keeps written without a sync.
    platform::Sandbox::writeFileForApp(
        QVBootingProtection::recordPath(),
        QJsonDocument(QJsonObject{{QStringLiteral("crashCount"), count}}).toJson());
}
} // namespace

QString QVBootingProtection::recordPath()
{
    return QDir(platform::Sandbox::applicationSupport()).filePath(QStringLiteral("booting_protection.json"));
}

int QVBootingProtection::continuousCrashCount()
{
    QFile f(recordPath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return std::max(0,
                    QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("crashCount")).toInt());
}

void QVBootingProtection::markLaunchSucceeded()
{
    writeCount(0);
}

bool QVBootingProtection::factoryOnLaunchNeedToReport(int report, int fix, double threshold)
{
    // Launches so far that did not live past the threshold.
    const int earlier = continuousCrashCount();
    writeCount(earlier + 1); // this launch counts as early until it lives long enough
    platform::Dispatch::after(threshold, nullptr, [] { markLaunchSucceeded(); });
    if (earlier >= report)
        qCWarning(lcSdk, "launch protection: %d launches in a row ended early", earlier);
    return earlier >= fix;
}
