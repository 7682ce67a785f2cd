#include "ui/shell/SystemSettings.h"

#include "platform/Application.h"
#include "sdk/OutsideApps.h"

#include <QUrl>

namespace SystemSettings {

void registerApp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    sdk::OutsideApps::shared().registerApp({QStringLiteral("settings"),
                                            QStringLiteral("设置"),
                                            QStringLiteral("com.apple.Preferences"),
                                            {QStringLiteral("app-settings")},
                                            true});
}

void open()
{
    platform::Application::shared().openURL(QUrl(QStringLiteral("app-settings:")));
}

} // namespace SystemSettings
