/*
 * Gives choice rows one look: layout numbers plus two factories, for a caption and for a radio
 * button. The factories only create and style; the row that calls them sets geometry and tap
 * handlers.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"

// What the gender and supply rows share: the caption and radio buttons and their places.
namespace QVTeamBuildChoiceStyle {

inline constexpr double kTop = 20, kLeft = 15, kCaptionHeight = 18;
inline constexpr double kFirstButtonLeft = 90, kButtonGap = 10, kButtonHeight = 40, kRightRoom = 20;

inline platform::Label *makeCaption(const QString &text, QWidget *parent)
{
    auto *l = new platform::Label(text, parent);
    l->setObjectName(QStringLiteral("titleLabel"));
    l->setFont(platform::Font::systemFont(15));
    l->setTextColor(Theme::textBlackColor());
    return l;
}

// The Normal and Selected images carry the choice, so a row marks its option with setSelected
// alone. No Disabled image is set here; a row that locks its buttons supplies its own.
inline platform::Button *makeChoice(const QString &name, const QString &title, QWidget *parent)
{
    auto *b = new platform::Button(parent);
    b->setObjectName(name);
    b->setTitle(title);
    b->setTitleFont(platform::Font::systemFont(15));
    b->setTitleColor(Theme::textBlackColor());
    b->setImageNamed(QStringLiteral("icon_common_status_normal"), platform::ControlState::Normal);
    b->setImageNamed(QStringLiteral("icon_common_status_selected"), platform::ControlState::Selected);
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionType(0), 8);
    return b;
}

} // namespace QVTeamBuildChoiceStyle
