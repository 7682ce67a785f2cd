#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace platform {
class Button;
class Label;
} // namespace platform

// A navigation bar drawn as an ordinary view for full-screen pages that hide the
// platform bar: back button left, centred title, optional right button, all along the
// bottom edge. The host pins it to the top at full width, 88 high on a screen with a
// bottom safe area and 64 otherwise (barHeight()). Style 1: white controls for dark
// pages; any other style: dark controls.
class QVCustomNavigationView : public platform::View {
    Q_OBJECT
public:
    QVCustomNavigationView(const QString &title, unsigned style, QWidget *parent = nullptr);

    // The height hosts give the bar on the current device profile.
    static double barHeight();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    void setupRightBtnWithNormalImage(const QString &normalImage, const QString &highImage);

    std::function<void()> didClickBackBtnBlock() const { return m_didClickBackBtnBlock; }
    void setDidClickBackBtnBlock(std::function<void()> fn) { m_didClickBackBtnBlock = std::move(fn); }
    std::function<void()> didClickRightBtnBlock() const { return m_didClickRightBtnBlock; }
    void setDidClickRightBtnBlock(std::function<void()> fn) { m_didClickRightBtnBlock = std::move(fn); }
    void didClickBackBtn();
    void didClickRightBtn();

    platform::Label *titleLabel();
    platform::Button *backBtn();
    platform::Button *rightBtn();
    // A white, fully transparent backdrop behind the controls, made when first asked for.
    platform::View *navBigView();

    void layoutSubviews() override;

private:
    void commonInitWithStyle(unsigned style);

    platform::View *m_navBigView = nullptr;
    QString m_title;
    std::function<void()> m_didClickBackBtnBlock;
    std::function<void()> m_didClickRightBtnBlock;
    platform::Label *m_titleLabel = nullptr;
    platform::Button *m_backBtn = nullptr;
    platform::Button *m_rightBtn = nullptr;
};
