#include "platform/AppNetwork.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace platform {

namespace {
const char *const kAppNetworkName = "vesmar.app.network";
}

QNetworkAccessManager *createAppNetworkManager()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // Post routines run at the start of the application object's destructor; one for each
    // application object that gets a manager.
    const QLatin1String name(kAppNetworkName);
    if (!app->findChild<QNetworkAccessManager *>(name, Qt::FindDirectChildrenOnly)) {
        qAddPostRoutine([] {
            if (QCoreApplication *a = QCoreApplication::instance())
                qDeleteAll(a->findChildren<QNetworkAccessManager *>(QLatin1String(kAppNetworkName),
                                                                    Qt::FindDirectChildrenOnly));
        });
    }
    auto *manager = new QNetworkAccessManager(app);
    manager->setObjectName(name);
    return manager;
}

} // namespace platform
