/*
 * Builds the consent card over a half-transparent black view and handles its links, refusal and
 * agreement. A tapped link carries a short key, which the interface configuration turns into a web
 * address for a page pushed on the surrounding navigation stack. Agreement is stored first and
 * announced only after the dismissal; refusal exits at once with code 0. The stack's bar is hidden
 * for the card and shown for the web page, so the two methods that switch it belong together.
 */
#include "app/QVPrivacyPolicyAlertController.h"

#include "core/account/QVNotificationNames.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "ui/shell/QVWebViewController.h"

#include <QTextEdit>

namespace {
// These must match the wording in bodyText() character for character, brackets included, because
// the link positions are found by searching for them.
const QString kPrivacyLink = QStringLiteral("《Vesmar隐私权政策》");
const QString kUserLink = QStringLiteral("《Vesmar用户协议》");
} // namespace

QVPrivacyPolicyAlertController::QVPrivacyPolicyAlertController(QObject *parent)
    : platform::ViewController(parent)
{
}

QString QVPrivacyPolicyAlertController::bodyText()
{
    return QStringLiteral(
        "请您充分了解在注册后使用本软件过程中我们可能读取、使用或共享您的个人信息的情形，希望您着重关注：\n"
        "我们将严格遵守相关法律法规和隐私政策以保护您的个人信息。请您阅读并同意《Vesmar隐私权政策》和《Vesmar"
        "用户协议》。");
}

void QVPrivacyPolicyAlertController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("privacyConsentView"));
    view()->setBackgroundColor(XXKit::colorWithColor(Qt::black, 0.5f));
    setupViews();
}

void QVPrivacyPolicyAlertController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Runs again when a web page is popped, which is when the bar shown for that page has to go.
    if (navigationController())
        navigationController()->setNavigationBarHidden(true, false);
}

void QVPrivacyPolicyAlertController::setupViews()
{
    auto *card = new platform::View(view());
    card->setObjectName(QStringLiteral("privacyCard"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    card->setClipsToBounds(true);

    auto *title = new platform::Label(QStringLiteral("感谢下载Vesmar！"), card);
    title->setObjectName(QStringLiteral("privacyTitleLabel"));
    title->setFont(platform::Font::boldSystemFont(17));
    title->setTextColor(Theme::textBlackColor());
    title->setTextAlignment(Qt::AlignCenter);

    auto *body = new platform::TextView(card);
    body->setObjectName(QStringLiteral("privacyBodyTextView"));
    body->setEditable(false);
    body->setFont(platform::Font::systemFont(15));
    body->setTextColor(Theme::textDarkGrayColor());
    body->setTextContainerInset(QMarginsF(0, 0, 0, 0));
    body->setText(bodyText());
    body->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString text = bodyText();
    // Each link is a start, a length and a key. indexOf() gives -1 for a phrase the text does not
    // contain, so a change of the text must keep both names.
    body->setLinkRanges(
        {{int(text.indexOf(kPrivacyLink)), int(kPrivacyLink.size()), QStringLiteral("privateProtocol")},
         {int(text.indexOf(kUserLink)), int(kUserLink.size()), QStringLiteral("userProtocol")}},
        Theme::textGreenColor());
    body->linkTapped = [this](const QString &url) { textViewShouldInteractWithURL(url); };

    auto *refuse = new platform::Button(card);
    refuse->setObjectName(QStringLiteral("privacyRefuseButton"));
    refuse->setTitle(QStringLiteral("不同意"));
    refuse->setTitleFont(platform::Font::systemFont(16));
    refuse->setTitleColor(Theme::textBlackColor());
    // One device pixel: 0.5 points on a screen of scale 2.
    refuse->setBorderWidth(1.0 / platform::Screen::scale());
    refuse->setBorderColor(Theme::textDarkGrayColor());
    refuse->setCornerRadius(20);
    refuse->setClipsToBounds(true);
    refuse->setClickedHandler([this] { refuseClicked(); });

    auto *agree = new QVGradientButton(card);
    agree->setObjectName(QStringLiteral("privacyAgreeButton"));
    agree->setTitle(QStringLiteral("同意"));
    agree->setClickedHandler([this] { agreeBtnClicked(); });

    // The heights add up to 331, and the card is centred each time the view is laid out. Each
    // button gets (300 - 59) / 2 = 120 after integer division, so the right one starts at 159 and
    // ends at 279, leaving 21 at the edge.
    view()->setLayoutHandler([=, this](platform::View *v) {
        const int cardW = 300;
        const int bodyH = 190;
        const int cardH = 24 + 24 + 12 + bodyH + 20 + 40 + 21;
        card->setGeometry((v->width() - cardW) / 2, (v->height() - cardH) / 2, cardW, cardH);
        title->setGeometry(20, 24, cardW - 40, 24);
        body->setGeometry(20, 24 + 24 + 12, cardW - 40, bodyH);
        const int buttonTop = 24 + 24 + 12 + bodyH + 20;
        const int buttonW = (cardW - 20 - 19 - 20) / 2;
        refuse->setGeometry(20, buttonTop, buttonW, 40);
        agree->setGeometry(20 + buttonW + 19, buttonTop, buttonW, 40);
    });
}

// Answers false when the tap was dealt with here and true when the key has no address in the
// configuration. The link handler set in setupViews() ignores the answer.
bool QVPrivacyPolicyAlertController::textViewShouldInteractWithURL(const QString &url)
{
    const std::optional<QString> address = QVInterfaceConfig::shared().agreementUrl(url);
    if (!address)
        return true;
    auto *web = new QVWebViewController;
    web->setUrl(*address);
    web->setIsShareEnable(false);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(false, false);
        navigationController()->pushViewController(web, true);
    } else {
        // No stack has taken the page over, so it has to be freed here.
        delete web;
    }
    return false;
}

void QVPrivacyPolicyAlertController::agreeBtnClicked()
{
    auto &d = platform::UserDefaults::standard();
    // Written before the dismissal, so whoever reacts to the notification below already finds the
    // consent stored.
    d.setBool(true, QVUserDefaultsOfPrivacyGuideAgree);
    d.synchronize();
    // The completion captures nothing, so it does not depend on this controller outliving its own
    // dismissal.
    dismissViewController(false, [] {
        platform::NotificationCenter::defaultCenter().post(QVUserGuideOperatedFreshNotification);
    });
}

void QVPrivacyPolicyAlertController::refuseClicked()
{
    platform::Application::shared().exit(0);
}
