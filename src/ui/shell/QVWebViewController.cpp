#include "ui/shell/QVWebViewController.h"

#include "core/account/QVAccountManager.h"
#include "core/link/QVLoginHelper.h"
#include "platform/ImageLimits.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/QVInterfaceConfig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace P = UIViewQVPlaceholderView;

namespace {
constexpr double kPageMargin = 16;

// The page's rich text asks for its pictures and style sheets through loadResource; a null
// answer makes the document read the name from the disk itself (file: and relative names).
// Only what the page carries in data: urls is drawn: every other answer is an empty one,
// so nothing is read from the sandbox or fetched from elsewhere.
class PageBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QByteArray bytes = carried(name);
        if (type != QTextDocument::ImageResource)
            return bytes;
        const QImage image = bytes.isEmpty() ? QImage() : platform::ImageLimits::decode(bytes);
        if (!image.isNull())
            return image;
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }

private:
    // The bytes of a data: url ("data:[type][;base64],payload"); empty for any other.
    static QByteArray carried(const QUrl &name)
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            return {};
        const QByteArray body = name.toEncoded().mid(5);
        const qsizetype comma = body.indexOf(',');
        if (comma < 0)
            return {};
        const QByteArray payload = QByteArray::fromPercentEncoding(body.mid(comma + 1));
        return body.left(comma).endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
    }
};

} // namespace

QVWebViewController::QVWebViewController(QObject *parent) : platform::ViewController(parent) {}

QVWebViewController::~QVWebViewController()
{
    // A closed page shows nothing more: its reply is cut off before the abort reports back.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void QVWebViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);

    auto *back = new platform::Button;
    back->setObjectName(QStringLiteral("webBackButton"));
    back->resize(40, 44);
    back->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
    back->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    back->setClickedHandler([this] { navGoBack(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back, navigationItem()));

    if (m_isShareEnable) {
        auto *share = new platform::Button;
        share->setObjectName(QStringLiteral("webShareButton"));
        share->resize(40, 44);
        share->setTitle(QStringLiteral("分享"));
        share->setTitleColor(Theme::textBlackColor());
        share->setTitleFont(platform::Font::systemFont(15));
        share->setClickedHandler(
            [this] { QVHUD::qv_showMessage(view(), QStringLiteral("暂不支持分享"), 1.2); });
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(share, navigationItem()));
    }

    m_browser = new PageBrowser(view());
    m_browser->setObjectName(QStringLiteral("webView"));
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setFont(platform::Font::systemFont(15));
    view()->setLayoutHandler([this](platform::View *v) { m_browser->setGeometry(v->rect()); });
    m_browser->setGeometry(view()->rect());
    load();
}

void QVWebViewController::load()
{
    const QUrl url(m_url);
    if (!QVInterfaceConfig::isAcceptableHost(m_url)) {
        showFailure();
        return;
    }
    P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, {});
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(20000);
    const QVAccountPtr account = QVAccountManager::currentAccount();
    const int uid = account ? account->uid : 0;
    const QString session = account ? account->sessionId : QString();
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QVLoginHelper::platformWebUserAgent() + QStringLiteral("/PendroUAID"));
    // The session goes to the product's own pages only.
    if (uid > 0 && !session.isEmpty() && QVInterfaceConfig::shared().isOwnHost(m_url))
        request.setRawHeader("Cookie", "session_id=" + session.toUtf8());
    m_failed = false;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxPageBytes && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
}

void QVWebViewController::finished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    P::wp_removePlaceholderView(view());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        showFailure();
        return;
    }
    const QString html = QString::fromUtf8(reply->readAll());
    static const QRegularExpression titleRe(QStringLiteral("<title>([^<]*)</title>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString title = titleRe.match(html).captured(1).trimmed();
    if (!title.isEmpty())
        setTitle(title);
    // Static rich text: no scripts, and only resources the page carries.
    m_browser->setHtml(html);
    // The page's text keeps the screens' side margin (the document's own 4 points are too tight).
    m_browser->document()->setDocumentMargin(kPageMargin);
}

void QVWebViewController::showFailure()
{
    m_failed = true;
    P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork, [this] { load(); });
}

QString QVWebViewController::pageText() const
{
    return m_browser ? m_browser->toPlainText() : QString();
}

void QVWebViewController::navGoBack()
{
    platform::NavigationController *nav = navigationController();
    // The only screen of a presented stack closes the stack; otherwise back to the pusher.
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
        return;
    }
    if (presentingViewController() || (nav && nav->presentingViewController())) {
        dismissViewController(true);
        return;
    }
    if (nav)
        nav->popViewController(true);
}
