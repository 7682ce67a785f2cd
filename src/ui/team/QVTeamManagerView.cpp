/*
 * Shows a team's leader as avatar and name, and turns a tap on the name into a phone callback.
 * Both configInfo overloads set whether taps count, let showMember store the member and set up the
 * avatar, and then write the name. A tap goes through clickName, which asks the login gate first
 * and then checks the stored state before it hands the phone to clickPhoneBlock.
 */
#include "ui/team/QVTeamManagerView.h"

#include "model/QVTeamMemberItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QUrl>

namespace {
constexpr double kAvatarSide = 22;
constexpr double kNameGap = 2;
constexpr double kNameRightInset = 5;
constexpr double kNameHeight = 20;
} // namespace

QVTeamManagerView::QVTeamManagerView(QWidget *parent) : platform::View(parent)
{
    auto *avatar = new platform::ImageView(this);
    avatar->setObjectName(QStringLiteral("avatarView"));
    avatar->setClipsToBounds(true);
    // Half the side makes the square avatar a circle: 22 gives a radius of 11.
    avatar->setCornerRadius(kAvatarSide / 2);
    m_avatarView = avatar;

    auto *name = new platform::Label(this);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextColor(Theme::textBlackColor());
    name->setFont(platform::Font::systemFont(13));
    m_nameLabel = name;
    new platform::TapGestureRecognizer(name, [this](platform::GestureRecognizer *g) {
        if (g->state() == platform::GestureRecognizer::State::Ended)
            clickName();
    });
}

// Does what both configInfo overloads share. With a member it leaves the name text alone, so the
// caller has to write it afterwards.
void QVTeamManagerView::showMember(const std::shared_ptr<QVTeamMemberItem> &item)
{
    // Stored even when null, so a chip that is used again forgets its former member and a tap
    // finds no phone.
    m_memberItem = item;
    if (!item) {
        m_avatarView->setHidden(true);
        // A width of 0 lets the name move left into the avatar's place.
        m_avatarWidth = 0;
        m_nameLabel->setText(QStringLiteral("无"));
    } else {
        m_avatarView->setHidden(false);
        m_avatarView->setImageWithURL(QUrl(item->headUrl()), QStringLiteral("icon_common_user_avatar"));
        m_avatarWidth = kAvatarSide;
    }
    // The avatar's width can change while the chip's own size does not, so the layout is run here
    // directly instead of waiting for a resize.
    layoutSubviews();
}

void QVTeamManagerView::configInfo(const std::shared_ptr<QVTeamMemberItem> &item)
{
    m_enablePhoneGes = true;
    showMember(item);
    if (item)
        m_nameLabel->setText(item->nickname());
}

void QVTeamManagerView::configInfo(const std::shared_ptr<QVTeamMemberItem> &item, bool enablePhone,
                                   bool isDark)
{
    m_enablePhoneGes = !isDark;
    showMember(item);
    // showMember has already written "无", and the code below reads the member.
    if (!item)
        return;
    const bool normal = enablePhone && !isDark;
    const QColor textColor = normal ? Theme::textBlackColor() : Theme::textLightGrayColor();
    const QColor phoneColor = normal ? Theme::textGreenColor() : Theme::textLightGrayColor();
    const QFont font = platform::Font::systemFont(13);
    platform::AttributedString s;
    if (item->phone().isEmpty()) {
        s.append(item->nickname(), {.font = font, .color = textColor});
    } else {
        // Three pieces, so that only the phone is underlined and in the figure font: nickname "Li"
        // with phone "555" reads "Li(555)".
        s.append(QStringLiteral("%1(").arg(item->nickname()), {.font = font, .color = textColor});
        s.append(
            item->phone(),
            {.font = CustomFont::kvRegularOfSize(13).value_or(font), .color = phoneColor, .underline = true});
        s.append(QStringLiteral(")"), {.font = font, .color = textColor});
    }
    m_nameLabel->setAttributedText(s);
}

void QVTeamManagerView::clickName()
{
    // The chip holds no controller of its own, so the gate is given the topmost one of the key
    // window, or null when there is no such window.
    platform::Window *window = platform::Window::keyWindow();
    platform::ViewController *top =
        window ? platform::ViewController::topViewController(window->rootViewController()) : nullptr;
    // The gate comes before the checks below, so a signed-out user meets it even on a chip without
    // a member or a phone.
    if (!QVControllerPushHelper::presentLoginController(top))
        return;
    // Calling an empty std::function throws, so an unset block is ruled out here as well.
    if (!m_enablePhoneGes || !m_memberItem || m_memberItem->phone().isEmpty() || !clickPhoneBlock)
        return;
    clickPhoneBlock(m_memberItem->phone());
}

void QVTeamManagerView::layoutSubviews()
{
    const int h = height();
    if (m_avatarView)
        m_avatarView->setFrame(0, (h - kAvatarSide) / 2, m_avatarWidth, kAvatarSide);
    if (m_nameLabel) {
        // In a chip 120 wide the name starts at 24 and gets 91; without an avatar it starts at 2
        // and gets 113. A chip too narrow for the name gives it width 0, not a negative one.
        const double x = m_avatarWidth + kNameGap;
        m_nameLabel->setFrame(x, (h - kNameHeight) / 2, std::max(0.0, width() - kNameRightInset - x),
                              kNameHeight);
    }
}
