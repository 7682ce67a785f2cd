/*
 * Decides whether a screen about to be presented is switched to full screen, and does so. The rule
 * needs system version 13 or later and a yes from the controller's own flag or, when that is
 * unset, from its class. It runs from qv_presentViewController and, after install, from the
 * platform's presentation hook; running twice is harmless because it sets the same style again.
 */
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"

#include "platform/Device.h"
#include "platform/ui/ViewController.h"

#include <QMetaObject>
#include <QVariant>

namespace InterfaceOrientationsConfig {

namespace {

// Key of a dynamic property on the controller, so the flag lives and dies with it.
const char *const kFlag = "qv_automaticallySetModalPresentationStyle";

// Classes that keep the platform's own presentation, by their run-time class name.
const char *const kKeepOwnStyle[] = {
    "sdk::ImagePickerController",
    "platform::AlertController",
    "platform::DocumentPickerViewController",
};

bool fromIOS13()
{
    // Only the major number counts: "13.4.1" gives 13. Text that is not a number gives 0, which
    // leaves the rule off.
    const QString version = platform::Device::systemVersion();
    return version.section(QLatin1Char('.'), 0, 0).toInt() >= 13;
}

} // namespace

void setQv_automaticallySetModalPresentationStyle(platform::ViewController *vc, bool on)
{
    if (vc)
        vc->setProperty(kFlag, on);
}

bool qv_automaticallySetModalPresentationStyle(const QMetaObject *controllerClass)
{
    // Walks up the base classes, so a subclass of a listed class is matched by its parent's name.
    for (const QMetaObject *m = controllerClass; m; m = m->superClass()) {
        for (const char *name : kKeepOwnStyle) {
            if (qstrcmp(m->className(), name) == 0)
                return false;
        }
    }
    return true;
}

bool qv_automaticallySetModalPresentationStyle(const platform::ViewController *vc)
{
    if (!vc)
        return false;
    // Invalid means never set, which differs from a stored false: only the unset case falls back
    // to the class.
    const QVariant stored = vc->property(kFlag);
    if (stored.isValid())
        return stored.toBool();
    return qv_automaticallySetModalPresentationStyle(vc->metaObject());
}

void applyModalPresentationRule(platform::ViewController *presented)
{
    if (presented && fromIOS13() && qv_automaticallySetModalPresentationStyle(presented))
        presented->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
}

void qv_presentViewController(platform::ViewController *presenter, platform::ViewController *vc,
                              bool animated, std::function<void()> completion)
{
    if (!presenter)
        return;
    // With the rule installed the platform's presentation applies it itself.
    applyModalPresentationRule(vc);
    presenter->presentViewController(vc, animated, std::move(completion));
}

void install()
{
    platform::ViewController::setPresentationHook(
        [](platform::ViewController *, platform::ViewController *presented) {
            applyModalPresentationRule(presented);
        });
}

} // namespace InterfaceOrientationsConfig
