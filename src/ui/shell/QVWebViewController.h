#pragma once

#include "platform/ui/ViewController.h"

#include <QNetworkReply>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QTextBrowser;

// The in-app web page: loads its url when its view loads and shows the page as static
// text (no scripts run). https only, plain http only on loopback; the session cookie goes
// only to the product's own host.
class QVWebViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVWebViewController(QObject *parent = nullptr);
    ~QVWebViewController() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    bool isShareEnable() const { return m_isShareEnable; }
    void setIsShareEnable(bool on) { m_isShareEnable = on; }

    void viewDidLoad() override;
    void navGoBack();

    // What the page shows (tests): the loaded text, or empty while loading/failed.
    QString pageText() const;
    bool isLoading() const { return m_reply != nullptr; }
    bool didFail() const { return m_failed; }

    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

private:
    void load();
    void finished();
    void showFailure();

    QString m_url;
    bool m_isShareEnable = true;
    bool m_failed = false;
    QTextBrowser *m_browser = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
