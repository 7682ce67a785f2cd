#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/QVCountDownView.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVTeamDetailItem;

// The team detail's join bar: share and join, the sign-up countdown above them while the
// team can be joined, otherwise a disabled button saying why, or "已加入".
class QVTeamMakeMenuView : public platform::View, public QVCountDownViewDelegate {
    Q_OBJECT
public:
    explicit QVTeamMakeMenuView(QWidget *parent = nullptr);

    // 88, or 122 on a phone with a home indicator.
    static double barHeight();

    void configMenuView(const std::shared_ptr<QVTeamDetailItem> &item);

    std::function<void()> clickShareBtnBlock;
    std::function<void()> clickJoinBtnBlock;
    std::function<void()> countTimeoutBlock;

    void clickShareBtn();
    void clickJoinBtn();
    void countDownDidFinished() override;
    void countDownShouldLayoutContainert() override {}

    platform::Button *shareBtn() const { return m_shareBtn; }
    QVGradientButton *joinBtn() const { return m_joinBtn; }
    QVGradientButton *fullBtn() const { return m_fullBtn; }
    platform::View *countContainerView() const { return m_countContainerView; }
    QVCountDownView *countView() const { return m_countView; }

    void layoutSubviews() override;

private:
    void showReason(const QString &reason);
    QPointer<platform::Button> m_shareBtn;
    QPointer<QVGradientButton> m_joinBtn;
    QPointer<QVGradientButton> m_fullBtn;
    QPointer<platform::View> m_countContainerView;
    QPointer<platform::Label> m_countTitleLabel;
    QPointer<QVCountDownView> m_countView;
    // Set while a countdown is put at zero: its end is not a real end.
    bool m_settingZero = false;
};
