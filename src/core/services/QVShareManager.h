#pragma once

#include "core/services/QVShareContentItem.h"
#include "sdk/WeChatApi.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// The road to WeChat other than payment: shares to a chat or the timeline, the OAuth
// authorisation, and every response WeChat sends back (payment responses go on to the
// pay manager). Result codes: 0 done, 1 cancelled, 2 refused, 3 failed or not
// supported, 4 WeChat not installed.
class QVShareManager : public QObject, public sdk::WeChatApiDelegate {
    Q_OBJECT
public:
    static QVShareManager &sharedManager();

    using ShareCompletionHandler = std::function<void(qint64 code, const QString &message)>;
    using ShareAutoReqCompletionHandler =
        std::function<void(qint64 code, const QString &authCode, const QString &message)>;

    ShareCompletionHandler shareCompletionHandler() const { return m_shareCompletionHandler; }
    void setShareCompletionHandler(ShareCompletionHandler h) { m_shareCompletionHandler = std::move(h); }
    ShareAutoReqCompletionHandler shareAutoReqCompletionHandler() const { return m_authHandler; }

    // Share type 0: the WeChat timeline; 1: a chat.
    static void shareWithContent(const QVShareContentItem &content, qint64 shareType,
                                 ShareCompletionHandler shareCompletionHandler);
    static void shareWithContent(const QVShareContentItem &content, qint64 shareType);
    static void sendWechatAuthRequestWithCompletionHandler(ShareAutoReqCompletionHandler handler);

    // A URL for WeChat; only one that WeChat itself opened is looked at. Answers YES.
    static bool shareManagerHandleOpenURL(const QUrl &url, const QString &sourceApplication);
    // A universal link (the activity's web page URL). Answers YES.
    bool handleOpenUniversalLink(const QUrl &webpageURL);
    // Platform 0: WeChat installed; any other platform: NO.
    static bool checkAppInstalled(qint64 platform);
    static QList<qint64> availableaSharePlatforms();

    void onResp(const sdk::WeChatResp &resp) override;

    // The largest thumbnail WeChat takes, and the card picture's compression threshold.
    static constexpr qsizetype kThumbLimit = sdk::kWXThumbDataLimit;
    static constexpr qsizetype kMiniProgramImageThreshold = 120 * 1024;

private:
    QVShareManager();
    void share(const QVShareContentItem &content, qint64 shareType);
    void reportShare(qint64 code, const QString &message);
    void sendAuth(ShareAutoReqCompletionHandler handler);

    ShareCompletionHandler m_shareCompletionHandler;
    ShareAutoReqCompletionHandler m_authHandler;
    QString m_authState; // the pending authorisation's state; empty when none is pending
};
