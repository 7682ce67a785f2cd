/*
 * Builds a screen with a message and two buttons, and turns a click on either into the host's
 * callbacks in a fixed order. Both click paths end in finish, which sets m_done, and later clicks
 * then return early. The configuration is read while the view loads, so it has to be set before
 * that; the callbacks are looked up at click time and each may be left empty.
 */
#include "sdk/QVProtectionController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

QVProtectionController::QVProtectionController(QObject *parent) : platform::ViewController(parent) {}

void QVProtectionController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(QStringLiteral("启动保护"));
    platform::View *v = view();
    v->setObjectName(QStringLiteral("protectionView"));
    v->setBackgroundColor(Qt::white);
    auto *icon = new platform::ImageView(m_config.protectionIconName(), v);
    auto *text = new platform::Label(v);
    text->setNumberOfLines(0);
    text->setTextAlignment(Qt::AlignCenter);
    text->setFont(platform::Font::systemFont(15));
    // The two-argument arg fills both places in one pass, so a "%2" inside the first value would
    // stay as it is.
    text->setText(QStringLiteral("检测到应用多次启动失败，点击“修复”将清除本地缓存的设置后重新进入。\n如仍有"
                                 "问题，请联系客服：微信 %1，电话 %2")
                      .arg(m_config.wechatId(), m_config.phoneId()));
    auto *fix = new platform::Button(v);
    fix->setObjectName(QStringLiteral("protectionFixButton"));
    fix->setTitle(QStringLiteral("修复"));
    fix->setTitleColor(Qt::white);
    fix->setBackgroundColor(m_config.btnNormalBackgroudColor(), platform::ControlState::Normal);
    fix->setBackgroundColor(m_config.btnHighBackgroudColor(), platform::ControlState::Highlighted);
    fix->setCornerRadius(22);
    fix->setClickedHandler([this] { fixClicked(); });
    auto *skip = new platform::Button(v);
    skip->setObjectName(QStringLiteral("protectionSkipButton"));
    skip->setTitle(QStringLiteral("跳过"));
    skip->setTitleColor(Qt::gray);
    skip->setClickedHandler([this] { skipClicked(); });
    // Positions are computed from the view's current width in the handler, not once at load: at
    // width 375 both buttons are 295 wide.
    v->setLayoutHandler([icon, text, fix, skip](platform::View *view) {
        const int W = view->width();
        icon->setGeometry(W / 2 - 40, 120, 80, 80);
        text->setGeometry(30, 220, W - 60, 100);
        fix->setGeometry(40, 350, W - 80, 44);
        skip->setGeometry(40, 410, W - 80, 44);
    });
}

void QVProtectionController::fixClicked()
{
    if (m_done)
        return;
    // The repair has to come before the completion action, which may rely on its result.
    if (m_beginFix)
        m_beginFix();
    if (m_completeFix)
        m_completeFix();
    finish();
}

void QVProtectionController::skipClicked()
{
    if (m_done)
        return;
    if (m_completeFix)
        m_completeFix();
    finish();
}

void QVProtectionController::finish()
{
    // Set before the callback, so a click arriving while it runs is ignored.
    m_done = true;
    // Calling a local copy keeps the function alive even if it replaces m_finished or destroys
    // this controller.
    if (auto fn = m_finished)
        fn();
}
