/*
 * Simulates a carrier's one-tap login: a pre-login marks the SIM number as ready, a page shows
 * that number masked, and a tap on the page's button produces a signed token or an error code. The
 * static methods and the page work on one shared State, so setup must come before pre-login, and
 * the page's configuration before its presentation. A token uses up the pre-login, and the next
 * one needs another. Results are dispatched to the main thread instead of being called in place.
 */
#include "sdk/CarrierLoginService.h"

#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRandomGenerator>
#include <QtDebug>

namespace {

// Kept without a lock, so it is to be touched on the main thread alone. preLoginValid means a
// pre-login is waiting to be traded for a token; preLoginSeq numbers the pre-login that may still
// answer.
struct State {
    bool setUp = false;
    bool preLoginValid = false;
    // The fallback number applies when the variable is not set; a variable set to nothing gives an
    // empty number, which counts as no SIM.
    QString simNumber = qEnvironmentVariable("VESMAR_SIM_PHONE", QStringLiteral("13800138000"));
    double preLoginDelay = 0;
    QList<int> queuedCodes;
    CarrierLoginUIConfig config;
    std::function<void(platform::View *)> customViews;
    // Turns null by itself once the controller is destroyed, which lets the next page be presented
    // without an explicit dismissal call.
    QPointer<platform::NavigationController> page;
    quint64 preLoginSeq = 0;
};

State &state()
{
    static State s;
    return s;
}

// Hides the middle four of eleven digits: 13800138000 becomes 138****8000. A number of another
// length is shown unchanged.
QString masked(const QString &phone)
{
    return phone.size() == 11 ? phone.left(3) + QStringLiteral("****") + phone.right(4) : phone;
}

// Queues the result, so the caller's own code finishes before fn runs. An empty fn is dropped,
// which makes completions optional.
void deliver(CarrierLoginService::Result fn, QJsonObject result)
{
    if (!fn)
        return;
    platform::Dispatch::toMain([fn = std::move(fn), result = std::move(result)] { fn(result); });
}

QJsonObject codeResult(int code, const QString &msg)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("content"), msg}};
}

// The carrier's page: bar with the app's control, the masked number, the slogan, the
// login button, the agreement line and the app's custom views.
class AuthorizationPage : public platform::ViewController {
public:
    AuthorizationPage(CarrierLoginService::Result completion, bool autoDismiss)
        : m_completion(std::move(completion)), m_autoDismiss(autoDismiss)
    {
    }

    void viewDidLoad() override
    {
        const CarrierLoginUIConfig &c = state().config;
        platform::View *v = view();
        v->setObjectName(QStringLiteral("carrierAuthorizationPage"));
        v->setBackgroundColor(Qt::white);
        navigationItem()->setTitle(c.navText);
        navigationItem()->setHidesBackButton(c.navReturnHidden);
        // The app's factory may be unset or return null; the bar then gets no left item from here.
        if (c.navControl)
            if (platform::Button *control = c.navControl())
                navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(control, this));

        m_custom = new platform::View(v);
        m_custom->setObjectName(QStringLiteral("carrierCustomArea"));

        m_number = new platform::Label(masked(state().simNumber), v);
        m_number->setObjectName(QStringLiteral("carrierNumberLabel"));
        m_number->setFont(c.numberFont);
        m_number->setTextAlignment(Qt::AlignCenter);

        m_slogan = new platform::Label(QStringLiteral("中国移动提供认证服务"), v);
        m_slogan->setObjectName(QStringLiteral("carrierSloganLabel"));
        m_slogan->setFont(c.sloganFont);
        m_slogan->setTextColor(c.sloganColor);
        m_slogan->setTextAlignment(Qt::AlignCenter);

        m_login = new platform::Button(v);
        m_login->setObjectName(QStringLiteral("carrierLoginButton"));
        m_login->setTitle(c.logBtnText);
        m_login->setTitleColor(c.logBtnTextColor);
        m_login->setTitleFont(c.logBtnFont);
        // The images count as a set: with one missing, the button falls back to a plain rounded
        // colour, so no state is left without a background.
        if (!c.logBtnNormal.isNull() && !c.logBtnDisable.isNull() && !c.logBtnPressed.isNull()) {
            m_login->setBackgroundImage(c.logBtnNormal, platform::ControlState::Normal);
            m_login->setBackgroundImage(c.logBtnDisable, platform::ControlState::Disabled);
            m_login->setBackgroundImage(c.logBtnPressed, platform::ControlState::Highlighted);
        } else {
            m_login->setBackgroundColor(QColor(0x07, 0xC1, 0x60));
            m_login->setCornerRadius(24);
        }
        m_login->setClickedHandler([this] { loginTapped(); });

        m_check = new platform::Button(v);
        m_check->setObjectName(QStringLiteral("carrierCheckButton"));
        m_check->setTitle(QStringLiteral("○"));
        m_check->setTitle(QStringLiteral("●"), platform::ControlState::Selected);
        m_check->setTitleColor(c.privacyLinkColor);
        m_check->setSelected(c.checkViewChecked);
        m_check->setClickedHandler([this] { m_check->setSelected(!m_check->isSelected()); });

        m_privacy = new platform::Label(v);
        m_privacy->setObjectName(QStringLiteral("carrierPrivacyLabel"));
        platform::AttributedString text;
        const QFont font = platform::Font::systemFont(c.privacyFontSize);
        text.append(QStringLiteral("登录即同意"), {.font = font, .color = c.privacyTextColor});
        text.append(QStringLiteral("《中国移动认证服务条款》"), {.font = font, .color = c.privacyLinkColor});
        text.append(QStringLiteral("并使用本机号码登录"), {.font = font, .color = c.privacyTextColor});
        text.setAlignment(c.privacyCentred ? Qt::AlignHCenter : Qt::AlignLeft);
        m_privacy->setNumberOfLines(0);
        m_privacy->setAttributedText(text);

        m_loading = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Medium, v);
        m_loading->setObjectName(QStringLiteral("carrierLoadingView"));

        // Frames depend on the page size, so they are worked out again whenever the view lays
        // itself out.
        v->setLayoutHandler([this](platform::View *) { layout(); });
        if (state().customViews)
            state().customViews(m_custom);
        // The custom area covers the whole page, so the login button is raised after it to stay on
        // top and tappable.
        m_custom->raise();
        m_login->raise();
        layout();
    }

    // Ends one login attempt. With autoDismiss false the page stays and keeps its completion, so a
    // further tap reports a further result.
    void finish(const QJsonObject &result)
    {
        m_loading->stopAnimating();
        // Copied before the dismissal, so the delivery below needs nothing from the page's
        // members.
        auto completion = m_completion;
        if (m_autoDismiss)
            dismissViewController(true);
        deliver(completion, result);
    }

private:
    // Reads the configuration afresh on each run; a frame function that is not set leaves its
    // widget where it was.
    void layout()
    {
        const CarrierLoginUIConfig &c = state().config;
        const QSizeF page = view()->size();
        auto place = [&](QWidget *w, const CarrierLoginUIConfig::Frame &frame) {
            if (frame)
                w->setGeometry(frame(page).toRect());
        };
        m_custom->setGeometry(view()->rect());
        place(m_number, c.numberFrame);
        place(m_slogan, c.sloganFrame);
        place(m_login, c.logBtnFrame);
        if (c.privacyFrame) {
            const QRectF r = c.privacyFrame(page);
            m_privacy->setGeometry(r.toRect());
            // The 20-wide check box stands 4 left of the text and is centred on its height: a
            // privacy frame at x 60, y 600 with height 40 puts it at x 36, y 610.
            m_check->setGeometry(QRectF(r.left() - 24, r.top() + (r.height() - 20) / 2, 20, 20).toRect());
        }
        place(m_loading, c.loadingFrame);
    }

    // Answers a tap in a fixed order: unaccepted terms stop it silently, then a queued code wins,
    // then a missing pre-login fails, and what remains earns a token.
    void loginTapped()
    {
        if (!m_check->isSelected())
            return; // the carrier's terms must be accepted first
        m_loading->startAnimating();
        State &s = state();
        // Queued codes come before the pre-login check, so they are reported whatever its state,
        // one per tap and without a loginToken.
        if (!s.queuedCodes.isEmpty()) {
            const int code = s.queuedCodes.takeFirst();
            // An expiry must also drop the real pre-login, or the next tap after the queue runs
            // out would still get a token.
            if (code == CarrierLoginService::kCodePreLoginExpired)
                s.preLoginValid = false;
            finish(codeResult(code, QStringLiteral("获取token失败")));
            return;
        }
        // The SIM may have been emptied since the pre-login, so the number is checked again; both
        // cases report 6006.
        if (!s.preLoginValid || s.simNumber.isEmpty()) {
            finish(codeResult(CarrierLoginService::kCodePreLoginExpired, QStringLiteral("预取号已失效")));
            return;
        }
        QJsonObject result =
            codeResult(CarrierLoginService::kCodeLoginSuccess, QStringLiteral("获取token成功"));
        result.insert(QStringLiteral("loginToken"), CarrierLoginService::makeLoginToken(s.simNumber));
        // A token is good once: a new login needs a new pre-login.
        s.preLoginValid = false;
        finish(result);
    }

    CarrierLoginService::Result m_completion;
    bool m_autoDismiss;
    platform::View *m_custom = nullptr;
    platform::Label *m_number = nullptr;
    platform::Label *m_slogan = nullptr;
    platform::Button *m_login = nullptr;
    platform::Button *m_check = nullptr;
    platform::Label *m_privacy = nullptr;
    platform::ActivityIndicatorView *m_loading = nullptr;
};

} // namespace

bool CarrierLoginService::isSetupClient()
{
    return state().setUp;
}

// Setup succeeds when the app key is not empty. A later call with an empty key undoes it, and
// preLogin then answers 7001.
void CarrierLoginService::setupWithConfig(const QString &appKey, const QString &advertisingId, Result result)
{
    Q_UNUSED(advertisingId);
    state().setUp = !appKey.isEmpty();
    deliver(std::move(result), codeResult(state().setUp ? 8000 : 4009, QString()));
}

// Replaces the earlier configuration as a whole. Texts, fonts and colours are read when a page is
// built, so set them before presenting; the frame functions are read again at each layout.
void CarrierLoginService::customUIWithConfig(const CarrierLoginUIConfig &config,
                                             std::function<void(platform::View *)> customViews)
{
    state().config = config;
    state().customViews = std::move(customViews);
}

// Starts a pre-login that replaces one still pending: the older call's completion is then never
// called. An earlier valid pre-login stays usable until the new answer arrives.
void CarrierLoginService::preLogin(int timeoutMs, Result completion)
{
    State &s = state();
    const quint64 seq = ++s.preLoginSeq;
    const double timeout = std::max(0, timeoutMs) / 1000.0;
    // Each answer carries the number of its call. If call 1 is followed by call 2, the answer of 1
    // finds 2 in preLoginSeq and leaves without touching the state.
    auto answer = [seq, completion](int code) {
        if (state().preLoginSeq != seq)
            return;
        ++state().preLoginSeq; // answered once
        state().preLoginValid = code == kCodePreLoginReady;
        if (completion)
            completion(codeResult(code, code == kCodePreLoginReady ? QStringLiteral("预取号成功")
                                                                   : QStringLiteral("预取号失败")));
    };
    if (!s.setUp) {
        deliver([answer](const QJsonObject &) { answer(kCodePreLoginNoNumber); }, {});
        return;
    }
    // Times out when the delay is strictly longer than the limit: with 3000 ms, a delay of 5 s
    // answers 7002 after 3 s, while a delay of exactly 3 s still succeeds. A negative limit counts
    // as 0.
    if (s.preLoginDelay > timeout) {
        platform::Dispatch::after(timeout, nullptr, [answer] { answer(kCodePreLoginTimeout); });
        return;
    }
    const int code = s.simNumber.isEmpty() ? kCodePreLoginNoNumber : kCodePreLoginReady;
    if (s.preLoginDelay <= 0)
        platform::Dispatch::toMain([answer, code] { answer(code); });
    else
        platform::Dispatch::after(s.preLoginDelay, nullptr, [answer, code] { answer(code); });
}

// Does not look at the pre-login: the page opens without a valid one, and the tap then reports
// 6006.
void CarrierLoginService::getAuthorizationWithController(platform::ViewController *vc, bool autoDismiss,
                                                         Result completion)
{
    // One page at a time: a second request, or one without a presenter, gets 6001 and leaves the
    // current page alone.
    if (!vc || state().page) {
        deliver(std::move(completion), codeResult(kCodeLoginFailed, QStringLiteral("授权页已显示")));
        return;
    }
    auto *page = new AuthorizationPage(std::move(completion), autoDismiss);
    auto *nav = new platform::NavigationController(page);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    const CarrierLoginUIConfig &c = state().config;
    nav->loadViewIfNeeded();
    nav->navigationBar()->setBarTintColor(c.navColor);
    nav->navigationBar()->setTitleColor(c.navTextColor);
    nav->navigationBar()->setTitleFont(c.navTextFont);
    nav->navigationBar()->setHairlineHidden(true);
    state().page = nav;
    vc->presentViewController(nav, true);
}

// Closes the page without reporting a login result; completion runs even when there was no page to
// close.
void CarrierLoginService::dismissLoginControllerAnimated(bool animated, std::function<void()> completion)
{
    QPointer<platform::NavigationController> page = state().page;
    // Cleared before the animation starts, so a new page can be requested while the old one is
    // still leaving.
    state().page = nullptr;
    if (!page) {
        if (completion)
            platform::Dispatch::toMain(std::move(completion));
        return;
    }
    page->dismissViewController(animated, std::move(completion));
}

// Does not cancel a pre-login under way; its answer can make the state valid again.
void CarrierLoginService::clearPreLoginCache()
{
    state().preLoginValid = false;
}

// Returns the navigation controller around the page, not the AuthorizationPage inside it.
platform::ViewController *CarrierLoginService::authorizationPage()
{
    return state().page;
}

// A page already loaded keeps the number it shows, but a token made from it later carries the new
// one.
void CarrierLoginService::setSimNumber(const QString &phone)
{
    state().simNumber = phone;
}

QString CarrierLoginService::simNumber()
{
    return state().simNumber;
}

// Read when preLogin is called, so a change does not affect an answer already scheduled.
void CarrierLoginService::setPreLoginDelay(double seconds)
{
    state().preLoginDelay = seconds;
}

// Replaces codes left over from an earlier call instead of adding to them.
void CarrierLoginService::queueAuthorizationCodes(const QList<int> &codes)
{
    state().queuedCodes = codes;
}

void CarrierLoginService::reset()
{
    State &s = state();
    s.setUp = false;
    s.preLoginValid = false;
    s.simNumber = QStringLiteral("13800138000");
    s.preLoginDelay = 0;
    s.queuedCodes.clear();
    s.config = {};
    s.customViews = {};
    s.page = nullptr;
    // Moves the number on, so a pre-login scheduled before the reset cannot answer into the fresh
    // state.
    ++s.preLoginSeq;
}

QByteArray CarrierLoginService::tokenKey()
{
    return platform::Bundle::config().value(QStringLiteral("oneTapTokenKey")).toString().toUtf8();
}

// Builds body and signature as unpadded base64url, whose alphabet has no dot, so the single dot
// separates them without doubt.
QString CarrierLoginService::makeLoginToken(const QString &phone)
{
    if (phone.isEmpty())
        return {};
    // The random nonce makes two tokens for the same phone differ, which lets one be told from
    // another.
    const QJsonObject payload{
        {QStringLiteral("phone"), phone},
        {QStringLiteral("nonce"), QString::number(QRandomGenerator::system()->generate64(), 16)}};
    const QByteArray body = QJsonDocument(payload)
                                .toJson(QJsonDocument::Compact)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The signature covers the encoded body, not the JSON, so a checker must hash the text before
    // the dot exactly as received.
    const QByteArray sig = QMessageAuthenticationCode::hash(body, tokenKey(), QCryptographicHash::Sha256)
                               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(body + '.' + sig);
}
