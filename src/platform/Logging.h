#pragma once

#include <QLoggingCategory>

// One category per floor, so that QT_LOGGING_RULES picks what is printed, e.g.
//   QT_LOGGING_RULES="vesmar.media.info=false;vesmar.http.debug=true"
// All are on at every level but vesmar.http, whose request lines (debug) are off unless asked.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // "vesmar.platform": the app object, windows and controls
Q_DECLARE_LOGGING_CATEGORY(lcAv)       // "vesmar.av": capture devices, the media module
Q_DECLARE_LOGGING_CATEGORY(lcPhotos)   // "vesmar.photos": the photo library
Q_DECLARE_LOGGING_CATEGORY(lcSdk)      // "vesmar.sdk": the bundled services
Q_DECLARE_LOGGING_CATEGORY(lcLink)     // "vesmar.link": the message link to the server
Q_DECLARE_LOGGING_CATEGORY(lcHttp)     // "vesmar.http": requests and replies
Q_DECLARE_LOGGING_CATEGORY(lcCore)     // "vesmar.core": the account, payment and location services
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // "vesmar.ui": the shared views
Q_DECLARE_LOGGING_CATEGORY(lcMedia)    // "vesmar.media": the camera, recorder and scanner screens
Q_DECLARE_LOGGING_CATEGORY(lcApp) // "vesmar.app": the app shell and the feature screens (login among them)
