#pragma once

#include <QString>

// Session notifications posted by the request link's owner and the IM manager, on the
// default notification center (main thread). Observers read no payload.

// Forced exit: reply codes "100010"/"110111", IM states 2 and 6, a login elsewhere.
// IM state 6 carries the text "版本过低，请升级后登陆" as object; nobody reads it.
inline const QString QVUserDidExistForReqErrorNotification =
    QStringLiteral("QVUserDidExistForReqErrorNotification");
// IM state 0.
inline const QString QVUserDidUDPLoginSuccessNotification =
    QStringLiteral("QVUserDidUDPLoginSuccessNotification");
// Right after the previous one.
inline const QString QVIMClientNetworkEnableNotification =
    QStringLiteral("QVIMClientNetworkEnableNotification");
// IM state 3, after the delegate heard imClientDidLoginOut.
inline const QString QVUserDidUDPExistSuccessNotification =
    QStringLiteral("QVUserDidUDPExistSuccessNotification");
// IM state 7.
inline const QString QVUserDidUDPExistFailNotification = QStringLiteral("QVUserDidUDPExistFailNotification");

// The object of the forced exit for a refused client version.
inline const QString QVIMClientVersionTooLowText = QStringLiteral("版本过低，请升级后登陆");
