/*
 * Registers the settings page as an outside app under a URL scheme, then opens it through that
 * scheme.
 */
#include "ui/shell/SystemSettings.h"

#include "platform/Application.h"
#include "sdk/OutsideApps.h"

#include <QUrl>

namespace SystemSettings {

void registerApp()
{
    // Once known to the outside apps, it stays known for the process.
    if (sdk::OutsideApps::shared().app(QStringLiteral("settings")))
        return;
    sdk::OutsideApps::shared().registerApp({QStringLiteral("settings"),
                                            QStringLiteral("设置"),
                                            QStringLiteral("com.apple.Preferences"),
                                            {QStringLiteral("app-settings")},
                                            true});
}

void open()
{
    // The part before the colon is the scheme given in registerApp; the two have to change
    // together.
    platform::Application::shared().openURL(QUrl(QStringLiteral("app-settings:")));
}

} // namespace SystemSettings
