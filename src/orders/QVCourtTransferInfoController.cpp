#include "orders/QVCourtTransferInfoController.h"

#include "core/util/QVCalculateHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVCourtTransferInfoController *QVCourtTransferInfoController::initWithPrice(
    const QString &price, const std::shared_ptr<QVCourtOrderListItem> &orderItem, bool isTransfer)
{
    auto *c = new QVCourtTransferInfoController;
    c->m_price = price;
    c->m_orderItem = orderItem;
    c->m_isTransfer = isTransfer;
    // Over the opener: its page stays visible under the dimmed sheet.
    c->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    return c;
}

void QVCourtTransferInfoController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0, 0, 0, 77));
    auto *panel = new platform::View(view());
    panel->setObjectName(QStringLiteral("containerView"));
    panel->setBackgroundColor(Qt::white);
    auto *title =
        new platform::Label(m_isTransfer ? QStringLiteral("转让") : QStringLiteral("修改转让价格"), panel);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(platform::Font::boldSystemFont(17));
    title->setTextColor(Theme::textBlackColor());
    title->setTextAlignment(Qt::AlignCenter);
    auto *amount = new platform::Label(panel);
    amount->setObjectName(QStringLiteral("amountLabel"));
    amount->setFont(platform::Font::systemFont(15));
    amount->setTextColor(Theme::textBlackColor());
    amount->setTextAlignment(Qt::AlignCenter);
    if (m_price.toFloat() > 0)
        amount->setText(QStringLiteral("¥%1").arg(QVCalculateHelper::formatFloat(m_price.toFloat())));
    auto *close = new platform::Button(panel);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setImageNamed(QStringLiteral("btn_nav_close_black_normal"));
    close->setClickedHandler([this] { dismissViewController(false); });
    view()->setLayoutHandler([panel, title, amount, close](platform::View *v) {
        const double h = 220;
        panel->setFrame(0, v->height() - h, v->width(), h);
        title->setFrame(0, 16, v->width(), 24);
        amount->setFrame(0, 70, v->width(), 24);
        close->setFrame(v->width() - 42, 0, 42, 42);
    });
}
