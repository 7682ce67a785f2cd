/*
 * Drives the SMS login screen: it builds the form in code, formats the phone number while it is
 * typed, requests a 4-digit code by text or voice call, and logs in. The typed text passes through
 * phoneNumberFormat, which unlocks the code button; a request sets m_codeRequested, without which
 * four typed digits do not count as a code. Login starts from the button or by itself on the last
 * digit, and m_startLogining holds it to one request at a time. Success stores the account,
 * dismisses the screen, runs the success handler and posts a notification. m_enableReturn picks
 * the back or close behaviour and has to be set before the view loads.
 */
#include "account/QVLoginAccountController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/KeyboardManager.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"
#include "ui/UINavigationBarHideLineUti.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "ui/shell/QVWebViewController.h"

#include <QTextEdit>
#include <QtDebug>

namespace {
const QString kLineColor = QStringLiteral("D8D8D8");
const QString kAgreementText = QStringLiteral("登录即同意《用户协议》与《隐私协议》");
// Shown when the server accepted the login but its account data could not be set up; a refused
// login shows the server's own message instead.
const QString kLoginFailedText = QStringLiteral("登录失败，请稍后重试");
} // namespace

QVLoginAccountController::QVLoginAccountController(QObject *parent) : platform::ViewController(parent) {}

void QVLoginAccountController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("loginAccountView"));
    view()->setBackgroundColor(Qt::white);
    if (navigationController())
        HideLineUti::hideBottomHairline(navigationController()->navigationBar());
    // One button serves both modes, and its click always ends in navGoBack, which reads
    // m_enableReturn again to choose between popping and dismissing.
    auto *nav = new platform::Button;
    nav->resize(40, 44);
    nav->setClickedHandler([this] { navGoBack(); });
    if (m_enableReturn) {
        nav->setObjectName(QStringLiteral("loginBackButton"));
        nav->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
        nav->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(nav, navigationItem()));
    } else {
        nav->setObjectName(QStringLiteral("loginCloseButton"));
        nav->setImageNamed(QStringLiteral("btn_nav_close_black_normal"), platform::ControlState::Normal);
        nav->setImageNamed(QStringLiteral("btn_nav_close_black_high"), platform::ControlState::Highlighted);
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(nav, navigationItem()));
        navigationItem()->setHidesBackButton(true);
        // In close mode the swipe is switched off too, as it would leave the screen without
        // passing through navGoBack and so without running the success handler.
        if (navigationController())
            navigationController()->setBackSwipeEnabled(false);
    }
    createUI();
}

void QVLoginAccountController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
    // The keyboard manager is shared by the whole app, so this switch reaches beyond this screen;
    // viewWillDisappear has to turn it on again, and the two calls must stay paired.
    KeyboardManager::sharedManager().setEnable(false);
}

void QVLoginAccountController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    KeyboardManager::sharedManager().setEnable(true);
}

void QVLoginAccountController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // Focus goes to the phone number each time the screen appears, not just after loading.
    if (m_phoneField)
        m_phoneField->becomeFirstResponder();
}

void QVLoginAccountController::createUI()
{
    platform::View *v = view();
    m_titleLabel = new platform::Label(QStringLiteral("手机号码登录"), v);
    m_titleLabel->setObjectName(QStringLiteral("loginTitleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(19));
    m_titleLabel->setTextColor(Theme::textBlackColor());

    m_phoneField = new platform::TextField(v);
    m_phoneField->setObjectName(QStringLiteral("phoneField"));
    m_phoneField->setFont(platform::Font::systemFont(20));
    m_phoneField->setKeyboardType(platform::KeyboardType::NumberPad);
    m_phoneField->setPlaceholder(QStringLiteral("输入手机号"));
    m_phoneField->setPlaceholderColor(Theme::textPlaceholderColor());
    m_phoneField->setClearButtonShown(true);
    // Each edit runs through the formatter, which rewrites the field's text and caret itself.
    m_phoneField->editingChanged = [this](platform::TextField *f) { phoneNumberFormat(f); };

    m_countBtn = new platform::CountDownButton(v);
    m_countBtn->setObjectName(QStringLiteral("countBtn"));
    m_countBtn->setTitle(QStringLiteral("获取验证码"));
    m_countBtn->setTitleFont(platform::Font::systemFont(13));
    m_countBtn->setTitleColor(Qt::white, platform::ControlState::Normal);
    m_countBtn->setTitleColor(Qt::white, platform::ControlState::Highlighted);
    m_countBtn->setTitleColor(Theme::buttonDisableBackgroundColor(), platform::ControlState::Disabled);
    m_countBtn->setBackgroundImage(RZAdd::imageWithColor(Theme::buttonNormalBackgroundColor()),
                                   platform::ControlState::Normal);
    m_countBtn->setBackgroundImage(RZAdd::imageWithColor(Theme::buttonHighlightedBackgroundColor()),
                                   platform::ControlState::Highlighted);
    m_countBtn->setBackgroundImage(RZAdd::imageWithColor(Qt::white), platform::ControlState::Disabled);
    m_countBtn->setClipsToBounds(true);
    m_countBtn->setBorderWidth(0.5);
    m_countBtn->setBorderColor(Theme::tableViewSeparatorColor());
    m_countBtn->setCornerRadius(3);
    // Starts disabled because the field is empty; phoneNumberFormat enables it once the number has
    // 11 digits.
    m_countBtn->setEnabled(false);
    m_countBtn->setTouchedHandler([this](platform::CountDownButton *) { getSmsCode(); });

    m_line = new platform::View(v);
    m_line->setObjectName(QStringLiteral("phoneLine"));
    m_line->setBackgroundColor(RZAdd::colorWithHexString(kLineColor));

    m_codeView = new PQCodeSplitInputView(v);
    m_codeView->setObjectName(QStringLiteral("codeView"));
    m_codeView->setShowCursor(true);
    m_codeView->setCodeFont(platform::Font::systemFont(20));
    m_codeView->setTextColor(Theme::textBlackColor());
    m_codeView->setPlaceHolderTextColor(Theme::textPlaceholderColor());
    // The same 4 is tested in updateLoginEnabled and codeSplitInputViewTextChanged; if the length
    // changes here alone, login can no longer be reached.
    m_codeView->setLength(4);
    m_codeView->setPlaceholderText(QStringLiteral("输入短信验证码"));
    m_codeView->setBottomLineHeight(0.5);
    m_codeView->setBottomLineMargin(17);
    m_codeView->setBottomLineColor(RZAdd::colorWithHexString(kLineColor));
    m_codeView->setCursorColor(Theme::textGreenColor());
    // Makes this controller receive codeSplitInputViewTextChanged, the path by which a complete
    // code logs in without a button press.
    m_codeView->setDelegate(this);

    m_voiceBtn = new platform::Button(v);
    m_voiceBtn->setObjectName(QStringLiteral("voiceCodeButton"));
    m_voiceBtn->setTitle(QStringLiteral("收不到验证码？试试语音验证码"));
    m_voiceBtn->setTitleColor(RZAdd::colorWithHexString(QStringLiteral("#5B6A91")));
    m_voiceBtn->setTitleFont(platform::Font::systemFont(14));
    m_voiceBtn->setClickedHandler([this] { getVoiceCodeClick(); });

    m_agreeBtn = new platform::Button(v);
    m_agreeBtn->setObjectName(QStringLiteral("agreeBtn"));
    m_agreeBtn->setImageNamed(QStringLiteral("icon_login_protocol_agree_normal"),
                              platform::ControlState::Normal);
    m_agreeBtn->setImageNamed(QStringLiteral("icon_login_protocol_agree_selected"),
                              platform::ControlState::Selected);
    m_agreeBtn->setSelected(false);
    m_agreeBtn->setClickedHandler([this] { clickAgreeBtn(); });

    m_agreementView = new platform::TextView(v);
    m_agreementView->setObjectName(QStringLiteral("agreementTextView"));
    m_agreementView->setEditable(false);
    m_agreementView->setFont(platform::Font::systemFont(13));
    m_agreementView->setTextColor(Theme::textDarkGrayColor());
    m_agreementView->setTextContainerInset(QMarginsF(0, 0, 0, 0));
    m_agreementView->setText(kAgreementText);
    m_agreementView->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_agreementView->textEdit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The link positions are searched for in the text, so the wording around them may change: here
    // the user agreement starts at index 6 and the privacy one at 13. Both names must stay in
    // kAgreementText and stay 4 characters long, since the length is fixed. The third value is the
    // key that textViewShouldInteractWithURL looks up.
    m_agreementView->setLinkRanges(
        {{int(kAgreementText.indexOf(QStringLiteral("隐私协议"))), 4, QStringLiteral("privateProtocol")},
         {int(kAgreementText.indexOf(QStringLiteral("用户协议"))), 4, QStringLiteral("userProtocol")}},
        Theme::textLinkColor());
    m_agreementView->linkTapped = [this](const QString &url) { textViewShouldInteractWithURL(url); };

    m_loginBtn = new QVGradientButton(v);
    m_loginBtn->setObjectName(QStringLiteral("loginBtn"));
    m_loginBtn->setTitle(QStringLiteral("登录"));
    m_loginBtn->setTitleFont(platform::Font::systemFont(17));
    m_loginBtn->setEnabled(false);
    m_loginBtn->setClickedHandler([this] { loginHandle(); });

    // Positions are worked out by hand, so layout runs again through this handler, and once
    // directly below to place the new views straight away.
    v->setLayoutHandler([this](platform::View *) { layout(); });
    layout();
}

// Stacks the rows from the top with fixed offsets; only widths follow the view. For a width of 375
// and the first button width of 85, the code button starts at 375 - 30 - 85 = 260 and the phone
// field is 260 - 20 - 30 = 210 wide, which leaves a gap of 20 between them. A wider code button
// therefore shortens the phone field.
void QVLoginAccountController::layout()
{
    const int W = view()->width();
    m_titleLabel->setGeometry(30, 27, W - 60, 23);
    const int phoneTop = 27 + 23 + 27;
    const int codeLeft = W - 30 - m_codeBtnWidth;
    m_phoneField->setGeometry(30, phoneTop, codeLeft - 20 - 30, 47);
    m_countBtn->setGeometry(codeLeft, phoneTop + (47 - 28) / 2, m_codeBtnWidth, 28);
    const double pixel = 1.0 / platform::Screen::scale();
    // The line is never thinner than 1 unit: at a scale of 2 the pixel is 0.5 and the maximum
    // gives 1.0, which matches the 1 added in codeTop.
    m_line->setFrame(30, phoneTop + 47, W - 60, std::max(pixel, 1.0));
    const int codeTop = phoneTop + 47 + 1 + 10;
    m_codeView->setGeometry(30, codeTop, W - 60, 47);
    const int voiceTop = codeTop + 47 + 10;
    m_voiceBtn->setGeometry(30, voiceTop, m_voiceBtn->sizeHint().width(), 30);
    const int agreeTop = voiceTop + 30 + 25;
    // Centres the 35-high tick on the 16-high text line: agreeTop + 8 is the middle of the text,
    // and 35 / 2 is 17 in integer division. The text starts 8 to the left of the button's right
    // edge, so the two frames overlap on purpose of the arithmetic below.
    m_agreeBtn->setGeometry(20, agreeTop + 8 - 35 / 2, 35, 35);
    const int textLeft = 20 + 35 - 8;
    m_agreementView->setGeometry(textLeft, agreeTop, W - 20 - textLeft, 16);
    m_loginBtn->setGeometry(30, agreeTop + 16 + 20, W - 60, 48);
}

// With a back button this just pops, and the success handler is not run. With a close button the
// screen is dismissed and the handler does run, although nobody logged in, so a handler must not
// take its call as proof of a login.
void QVLoginAccountController::navGoBack()
{
    if (m_enableReturn) {
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    QPointer<QVLoginAccountController> self(this);
    // Copied so that the completion does not need this controller, which may be gone by the time
    // it runs.
    auto handler = m_loginSuccessHandler;
    dismissViewController(false, [handler] {
        if (handler)
            handler();
    });
}

// Keeps ASCII digits only and moves the caret back by one for each dropped character in front of
// it. The test uses the caret's original value, because the caret itself shrinks during the loop.
// For "138 1" with the caret at 5, the space at index 3 is dropped, giving "1381" and caret 4. A
// null caret is allowed.
QString QVLoginAccountController::removeNonDigits(const QString &text, int *cursorPosition)
{
    const int original = cursorPosition ? *cursorPosition : 0;
    QString digits;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (cursorPosition && i < original)
            --*cursorPosition;
    }
    return digits;
}

// Despite the name the groups are 3-4-4: a space goes before the digits at index 3 and 7, so
// "13812345678" becomes "138 1234 5678". It expects bare digits. A caret behind an inserted space
// moves along: "1381" with caret 4 gives "138 1" with caret 5. A caret of exactly 3 stays in front
// of the space, so deleting the space lets the next backspace reach the third digit.
QString QVLoginAccountController::insertSpacesEveryFourDigitsIntoString(const QString &text,
                                                                        int *cursorPosition)
{
    const int original = cursorPosition ? *cursorPosition : 0;
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (i == 3 || i == 7) {
            out += QLatin1Char(' ');
            if (cursorPosition && i < original)
                ++*cursorPosition;
        }
        out += text[i];
    }
    return out;
}

// Strips the text to digits, then groups it again, passing one caret through both steps so that it
// stays beside the same digit when editing in the middle.
void QVLoginAccountController::phoneNumberFormat(platform::TextField *field)
{
    int caret = field->cursorPosition();
    const QString digits = removeNonDigits(field->text(), &caret);
    // A twelfth digit, typed or pasted, rejects the whole edit: the last accepted text and caret
    // come back rather than a cut-off number.
    if (digits.size() >= 12) {
        field->setText(m_previousTextFieldContent);
        field->setCursorPosition(m_previousSelection);
        return;
    }
    if (digits.size() == 11)
        field->resignFirstResponder();
    m_countBtn->setEnabled(digits.size() == 11);
    const QString formatted = insertSpacesEveryFourDigitsIntoString(digits, &caret);
    field->setText(formatted);
    field->setCursorPosition(caret);
    // Saved in formatted form, with the caret that belongs to it, since the restore above writes
    // both back unchanged.
    m_previousTextFieldContent = formatted;
    m_previousSelection = caret;
}

// The number as the server gets it: "138 1234 5678" is sent as "13812345678". Removing spaces is
// enough because the formatter has already dropped other characters.
QString QVLoginAccountController::phoneDigits() const
{
    return m_phoneField ? QString(m_phoneField->text()).remove(QLatin1Char(' ')) : QString();
}

void QVLoginAccountController::getSmsCode()
{
    requestCode(QStringLiteral("0"));
}

void QVLoginAccountController::getVoiceCodeClick()
{
    requestCode(QStringLiteral("1"));
}

// Shared by both code buttons: type "0" asks for a text message, "1" for a call. Only the text
// message starts the countdown.
void QVLoginAccountController::requestCode(const QString &type)
{
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("获取验证码"));
    const bool sms = type == QLatin1String("0");
    m_requests.send(QStringLiteral("vm.Member.AppLogin.getVerificationCode"),
                    {{QStringLiteral("phone"), phoneDigits()}, {QStringLiteral("type"), type}},
                    [this, sms](uint status, int, const QString &msg, const QJsonValue &) {
                        if (!sms) {
                            if (status == 0) {
                                QVHUD::qv_showSuccess(view(), QStringLiteral("请注意来电"), 1.2);
                                m_codeView->clearInput();
                            } else {
                                QVHUD::qv_showError(view(), msg, 1.2);
                            }
                            return;
                        }
                        // A reply whose message contains "频繁" (too frequent) is treated like a
                        // success: the countdown starts and the user goes on to the code field.
                        // Any other non-zero status shows the error and leaves the button ready
                        // for another try.
                        if (status != 0 && !msg.contains(QStringLiteral("频繁"))) {
                            QVHUD::qv_showError(view(), msg, 2.0);
                            return;
                        }
                        QVHUD::qv_hideHUD(view());
                        beginCountBtn();
                        m_codeView->clearInput();
                        m_codeView->becomeResponder();
                        // The code itself is never shown, even if a reply carried one.
                        QVHUD::qv_showMessage(view(), QStringLiteral("验证码已发送"), 1.2);
                    });
    // Set when the request goes out, without waiting for the reply, and not reset in this class.
    m_codeRequested = true;
}

// Resizes the code button for the shorter countdown title, then for the longer "get again" title
// when the count ends. The handlers are set before the count starts so that the first title
// already comes from them.
void QVLoginAccountController::beginCountBtn()
{
    m_codeBtnWidth = kCodeBtnCountingWidth;
    layout();
    m_countBtn->setEnabled(false);
    QPointer<QVLoginAccountController> self(this);
    m_countBtn->didChange(
        [](platform::CountDownButton *, int left) { return QStringLiteral("剩余%1秒").arg(left); });
    // The count may end after the screen is gone, so the button comes from the argument and the
    // controller is checked first. The returned text becomes the button's title.
    m_countBtn->didFinished([self](platform::CountDownButton *b, int) {
        b->setEnabled(true);
        if (self) {
            self->m_codeBtnWidth = kCodeBtnAgainWidth;
            self->layout();
        }
        return QStringLiteral("点击重新获取");
    });
    m_countBtn->startWithSecond(kCountSeconds);
}

// Login needs all three: the agreement ticked, four characters in the code field and a code
// requested on this screen.
void QVLoginAccountController::updateLoginEnabled()
{
    m_loginBtn->setEnabled(m_agreeBtn->isSelected() && m_codeView->text().size() == 4 && m_codeRequested);
}

// Ticking with a complete code enables the login button but does not log in; the user still has to
// press it.
void QVLoginAccountController::clickAgreeBtn()
{
    m_agreeBtn->setSelected(!m_agreeBtn->isSelected());
    updateLoginEnabled();
}

// The fourth digit drops the keyboard and, if the agreement is ticked, logs in at once. Without
// the tick the button stays off until clickAgreeBtn checks again. With fewer digits, or no code
// requested, it is off.
void QVLoginAccountController::codeSplitInputViewTextChanged(PQCodeSplitInputView *input)
{
    if (input->text().size() == 4 && m_codeRequested) {
        input->resignResponder();
        if (m_agreeBtn->isSelected()) {
            loginHandle();
            m_loginBtn->setEnabled(true);
        } else {
            m_loginBtn->setEnabled(false);
        }
        return;
    }
    m_loginBtn->setEnabled(false);
}

void QVLoginAccountController::loginHandle()
{
    // The fourth digit and a button press can both arrive here; the flag drops the second call
    // until the first has succeeded or failed.
    if (m_startLogining)
        return;
    m_startLogining = true;
    // Inside a navigation controller the progress message is placed on that controller's view
    // instead of this screen's own. The guarded pointer below covers a reply that arrives after
    // the view is deleted.
    QWidget *hudHost =
        navigationController() ? static_cast<QWidget *>(navigationController()->view()) : view();
    QPointer<QWidget> host(hudHost);
    QVHUD::qv_showVIZMessage(hudHost, QStringLiteral("正在登录"));
    m_requests.send(
        QStringLiteral("vm.Member.AppLogin.mobileLogin"),
        {{QStringLiteral("phone"), phoneDigits()}, {QStringLiteral("verification_code"), m_codeView->text()}},
        [this, host](uint status, int, const QString &msg, const QJsonValue &data) {
            // Shared end of both failures. Clearing m_startLogining is what makes another attempt
            // possible.
            auto fail = [this, host](const QString &text, bool codeRefused) {
                qCInfo(lcApp).noquote() << QStringLiteral("账号登陆退出_登陆失败=%1").arg(text);
                // A refused code leaves the server's 60 s before the next one: the count
                // keeps running, so the button never offers a code the server will not send.
                if (!codeRefused)
                    m_countBtn->stop();
                QVHUD::qv_showError(host, text, 1.0);
                m_startLogining = false;
            };
            if (status != 0) {
                // Every non-zero status counts as a refused code, so the countdown is kept for all
                // of them.
                fail(msg, true);
                return;
            }
            // The previous account has to go before the new data is stored; the other way round
            // this would act on the account just set up. If the setup then fails, the previous
            // account has already been exited.
            QVAccountManager::exitAccount();
            if (!QVAccountManager::setupAccountInfo(data)) {
                fail(kLoginFailedText, false);
                return;
            }
            qCInfo(lcApp, "账号登陆退出_登陆成功！！！");
            QVHUD::qv_hideHUD(host);
            auto handler = m_loginSuccessHandler;
            dismissViewController(false, [handler] {
                if (handler)
                    handler();
            });
            platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
            m_startLogining = false;
        });
}

// Returns false when the key has a configured address and is handled here, true when there is
// none. The page is pushed, so without a navigation controller nothing would take it over and it
// is deleted.
bool QVLoginAccountController::textViewShouldInteractWithURL(const QString &url)
{
    const std::optional<QString> address = QVInterfaceConfig::shared().agreementUrl(url);
    if (!address)
        return true;
    auto *web = new QVWebViewController;
    web->setUrl(*address);
    if (navigationController())
        navigationController()->pushViewController(web, true);
    else
        delete web;
    return false;
}
