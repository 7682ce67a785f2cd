/*
 * Defines the logging categories; vesmar.http starts at warning level, so its info lines are off
 * by default as well as its debug ones.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "vesmar.platform")
Q_LOGGING_CATEGORY(lcAv, "vesmar.av")
Q_LOGGING_CATEGORY(lcPhotos, "vesmar.photos")
Q_LOGGING_CATEGORY(lcSdk, "vesmar.sdk")
Q_LOGGING_CATEGORY(lcLink, "vesmar.link")
Q_LOGGING_CATEGORY(lcHttp, "vesmar.http", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCore, "vesmar.core")
Q_LOGGING_CATEGORY(lcUi, "vesmar.ui")
Q_LOGGING_CATEGORY(lcMedia, "vesmar.media")
Q_LOGGING_CATEGORY(lcApp, "vesmar.app")
