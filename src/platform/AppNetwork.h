#pragma once

class QNetworkAccessManager;

namespace platform {

// A network manager owned by the application object and deleted, its HTTP thread stopped,
// before that object goes: a manager kept by a process-long singleton would leave Qt's HTTP
// thread running while the process's globals are torn down. Null without an application.
// Main thread only; hold it in a QPointer, it is gone once the application is.
QNetworkAccessManager *createAppNetworkManager();

} // namespace platform
