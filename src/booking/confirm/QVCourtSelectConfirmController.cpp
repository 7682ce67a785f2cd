#include "booking/confirm/QVCourtSelectConfirmController.h"

#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVCourtSelectConfirmController::QVCourtSelectConfirmController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVCourtSelectConfirmController::viewDidLoad()
{
    setTitle(QStringLiteral("确认订单"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    auto *title = new platform::Label(view());
    title->setObjectName(QStringLiteral("confirmTitleLabel"));
    title->setTextColor(Theme::textBlackColor());
    title->setText(m_confirmTitle);
    title->setFrame(16, 16, 343, 24);
}
