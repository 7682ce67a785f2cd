#include "orders/QVCourtOrderDetailController.h"

#include "ui/UIColorTheme.h"

QVCourtOrderDetailController::QVCourtOrderDetailController(QObject *parent) : platform::ViewController(parent)
{
}

void QVCourtOrderDetailController::viewDidLoad()
{
    setTitle(QStringLiteral("订单详情"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
}
