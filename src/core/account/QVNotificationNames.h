#pragma once

#include "core/link/QVSessionNotifications.h"

#include <QString>

// Notification names the app core declares (the session ones of the IM manager come from
// the link's header). Posted on the main thread, object none unless said.

// A login stored the new account (SMS and one-tap login).
inline const QString QVUserDidLoginSuccessNotification = QStringLiteral("QVUserDidLoginSuccessNotification");
// The launch guide's enter action and the privacy consent's agree action.
inline const QString QVUserGuideOperatedFreshNotification =
    QStringLiteral("QVUserGuideOperatedFreshNotification");
// A profile page changed nickname, gender or avatar.
inline const QString QVUserDidChangeInfoNotification = QStringLiteral("QVUserDidChangeInfoNotification");
// The unread-order flags changed (home and the order pages).
inline const QString QVPageRefreshOfOrderCountNotification =
    QStringLiteral("QVPageRefreshOfOrderCountNotification");
inline const QString QVPageRefreshOfRefreshTeamManagerListNoti =
    QStringLiteral("QVPageRefreshOfRefreshTeamManagerListNoti");
inline const QString QVPageRefreshOfRefreshOrderListNoti =
    QStringLiteral("QVPageRefreshOfRefreshOrderListNoti");
inline const QString QVPageRefreshOfBindPayInfoChangeNotification =
    QStringLiteral("QVPageRefreshOfBindPayInfoChangeNotification");
// Names of a message centre this app does not have: observed, never posted.
inline const QString QVMessageCenterOfForbiddenAccountNoti =
    QStringLiteral("QVMessageCenterOfForbiddenAccountNoti");
inline const QString QVMessageCenterDidReceivedMessageNoti =
    QStringLiteral("QVMessageCenterDidReceivedMessageNoti");
inline const QString QVMessageCenterDidReceivedNoticeMessageNoti =
    QStringLiteral("QVMessageCenterDidReceivedNoticeMessageNoti");
inline const QString QVMessageCenterSyncChatlistDataFinishNoti =
    QStringLiteral("QVMessageCenterSyncChatlistDataFinishNoti");
inline const QString QVMessageCenterUpdateUnReadCountNoti =
    QStringLiteral("QVMessageCenterUpdateUnReadCountNoti");
inline const QString QVMessageCenterDidMessageReadNotification =
    QStringLiteral("QVMessageCenterDidMessageReadNotification");
inline const QString QVMessageCenterDidPayOrderFinishNotification =
    QStringLiteral("QVMessageCenterDidPayOrderFinishNotification");

// User-defaults keys of the app core.
inline const QString QVUserDefaultsOfLaunchGuideDisplayed =
    QStringLiteral("QVUserDefaultsOfLaunchGuideDisplayed");
inline const QString QVUserDefaultsOfPrivacyGuideAgree = QStringLiteral("QVUserDefaultsOfPrivacyGuideAgree");
inline const QString QVUserDefaultsOfHomePageDataInfo = QStringLiteral("QVUserDefaultsOfHomePageDataInfo");
inline const QString QVUserDefaultsOfOrderPlaceCount = QStringLiteral("QVUserDefaultsOfOrderPlaceCount");
inline const QString QVUserDefaultsOfOrderTeamCount = QStringLiteral("QVUserDefaultsOfOrderTeamCount");
inline const QString QVUserDefaultsOfMemeberLevelListInfo =
    QStringLiteral("QVUserDefaultsOfMemeberLevelListInfo");
