/*
 * Shows a modal card for offering a booked court to others or for changing the price of an offer.
 * The flag given to initWithPrice decides which card viewDidLoad builds, and both share buildCard
 * and layoutCard. The buttons all end in sendMakeOver, which sends the typed amount, reports the
 * result, closes the sheet and runs the matching callback. Offering to friends also starts a
 * second chain, from share data through picture loading to the share itself, that is bound to the
 * window and outlives the sheet.
 */
#include "orders/QVCourtTransferInfoController.h"

#include "core/link/QVUdpNetwork.h"
#include "core/services/QVShareContentItem.h"
#include "core/services/QVShareManager.h"
#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/UIViewQVHUD.h"

#include <QUrl>

namespace {
const QString kCreateMethod = QStringLiteral("vm.place.createMakeOver");
const QString kSetMethod = QStringLiteral("vm.place.setMakeOver");
const QString kShareMethod = QStringLiteral("vm.place.appletShare");
constexpr double kCardWidth = 270, kSide = 18, kBoxW = 110, kBoxH = 44, kBtnH = 44, kToast = 2.0;

QWidget *keyWindow()
{
    return platform::Window::keyWindow();
}
} // namespace

// Creates the sheet without a parent and stores its inputs. They have to be in place before the
// view loads, because viewDidLoad picks the card by m_isTransfer and buildCard fills the field
// from the price.
QVCourtTransferInfoController *QVCourtTransferInfoController::initWithPrice(
    const QString &price, const std::shared_ptr<QVCourtOrderListItem> &orderItem, bool isTransfer)
{
    auto *c = new QVCourtTransferInfoController;
    c->m_price = price;
    c->m_orderItem = orderItem;
    c->m_isTransfer = isTransfer;
    c->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    return c;
}

// Answers Custom whatever value was set, so a caller cannot switch the sheet to another style
// through the setter and have it read back here.
platform::ModalPresentationStyle QVCourtTransferInfoController::modalPresentationStyle() const
{
    return platform::ModalPresentationStyle::Custom;
}

void QVCourtTransferInfoController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("transferSheetView"));
    // Black at alpha 128 of 255, about half opaque, as the backdrop around the white card.
    view()->setBackgroundColor(QColor(0, 0, 0, 128));
    if (m_isTransfer)
        createTransferUI();
    else
        createChangeUI();
}

void QVCourtTransferInfoController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Gives the amount field the input focus whenever the sheet appears, so the price can be typed
    // at once.
    if (m_textField)
        m_textField->becomeFirstResponder();
}

void QVCourtTransferInfoController::createTransferUI()
{
    buildCard(true);
}

void QVCourtTransferInfoController::createChangeUI()
{
    buildCard(false);
}

// Creates the views common to both cards first, then just the buttons of the chosen one. The
// button pointers of the other card stay null, so code that handles both sets has to test them or
// branch on the kind. The argument has to agree with m_isTransfer, since layoutCard branches on
// that field.
void QVCourtTransferInfoController::buildCard(bool transfer)
{
    auto *card = new platform::View(view());
    card->setObjectName(QStringLiteral("cardView"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    m_card = card;

    auto *close = new platform::Button(card);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setImageNamed(QStringLiteral("btn_nav_close_black_normal"));
    close->setImageNamed(QStringLiteral("btn_nav_close_black_high"), platform::ControlState::Highlighted);
    close->setClickedHandler([this] { closeSheet(); });
    m_closeBtn = close;

    auto *title = new platform::Label(QStringLiteral("转让场地"), card);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(platform::Font::boldSystemFont(18));
    title->setTextColor(Theme::textBlackColor());
    title->setTextAlignment(Qt::AlignCenter);
    m_titleLabel = title;

    auto *notice = new platform::Label(card);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setNumberOfLines(12);
    platform::AttributedString text;
    text.append(transfer ? QStringLiteral("转让订单的费用会在活动结束后24小时打款到您的微信。")
                         : QStringLiteral("温馨提示：修改转让场地金额必须高于当前金额。"),
                {platform::Font::systemFont(12),
                 transfer ? Theme::textBlackColor() : RZAdd::colorWithHexString(QStringLiteral("#FF5B02"))});
    text.setLineSpacing(4);
    notice->setAttributedText(text);
    m_noticeLabel = notice;

    auto *amount = new platform::Label(QStringLiteral("转让金额"), card);
    amount->setObjectName(QStringLiteral("amountTitleLabel"));
    amount->setFont(platform::Font::systemFont(15));
    amount->setTextColor(Theme::textBlackColor());
    m_amountLabel = amount;

    auto *box = new platform::View(card);
    box->setObjectName(QStringLiteral("amountBoxView"));
    box->setBorderWidth(0.5);
    box->setBorderColor(Theme::tableViewSeparatorColor());
    box->setCornerRadius(22);
    box->setClipsToBounds(true);
    m_amountBox = box;

    auto *field = new QVTextField(box);
    field->setObjectName(QStringLiteral("textField"));
    field->setTextFieldType(3);
    field->setQvDelegate(this);
    // The custom font is optional; when it is unavailable the system font of the same size takes
    // its place.
    field->setFont(CustomFont::kvRegularOfSize(22).value_or(platform::Font::systemFont(22)));
    field->setAlignment(Qt::AlignCenter);
    field->setPlaceholder(QStringLiteral("价格"));
    field->setPlaceholderColor(Theme::textLightGrayColor());
    if (m_price.toDouble() > 0)
        field->setText(m_price);
    m_textField = field;

    auto *unit = new platform::Label(QStringLiteral("元"), card);
    unit->setObjectName(QStringLiteral("unitLabel"));
    unit->setFont(platform::Font::systemFont(15));
    unit->setTextColor(Theme::textBlackColor());
    m_unitLabel = unit;

    if (transfer) {
        auto *friends = new QVGradientButton(card);
        friends->setObjectName(QStringLiteral("sendFriendsBtn"));
        friends->setTitle(QStringLiteral("转给好友"));
        friends->setMCornerRadius(22);
        friends->setClickedHandler([this] { reqForSendFriend(); });
        m_sendFriendsBtn = friends;
        auto *platformBtn = new QVGradientButton(card);
        platformBtn->setObjectName(QStringLiteral("sendPlatformBtn"));
        platformBtn->setTitle(QStringLiteral("发放至平台"));
        platformBtn->setMCornerRadius(22);
        platformBtn->setClickedHandler([this] { reqForSendPlatform(); });
        m_sendPlatformBtn = platformBtn;
    } else {
        auto *cancel = new platform::Button(card);
        cancel->setObjectName(QStringLiteral("cancelBtn"));
        cancel->setTitle(QStringLiteral("取消"));
        cancel->setTitleColor(Theme::textGreenColor());
        cancel->setTitleFont(platform::Font::systemFont(16));
        cancel->setBackgroundColor(Theme::commonBackgroundColor());
        cancel->setCornerRadius(22);
        cancel->setClipsToBounds(true);
        cancel->setClickedHandler([this] { closeSheet(); });
        m_cancelBtn = cancel;
        auto *change = new QVGradientButton(card);
        change->setObjectName(QStringLiteral("changePriceBtn"));
        change->setTitle(QStringLiteral("确认修改"));
        change->setMCornerRadius(22);
        change->setClickedHandler([this] { reqForChangePrice(); });
        m_changePriceBtn = change;
    }
    // The handler repeats the layout when the view is laid out again, for example at a new size.
    // The direct call below gives the views their first frames without waiting for that.
    view()->setLayoutHandler([this](platform::View *) { layoutCard(); });
    layoutCard();
}

// Works from top to bottom in card coordinates, because the notice's height varies and pushes down
// what follows. The card's own frame comes last, once its total height is known.
void QVCourtTransferInfoController::layoutCard()
{
    if (!m_card)
        return;
    const double inner = kCardWidth - 2 * kSide;
    m_closeBtn->setFrame(kCardWidth - 44, 0, 44, 44);
    m_titleLabel->setFrame(30, 24, kCardWidth - 60, 23);
    // Measured at the inner width of 270 - 2 * 18 = 234, with 20 as the least height, so a very
    // short notice does not pull the amount row up.
    const double noticeH =
        std::max(20.0, double(m_noticeLabel->sizeThatFits(QSize(int(inner), 1000)).height()));
    m_noticeLabel->setFrame(kSide, 24 + 23 + 13, inner, noticeH);
    // The 60 repeats the notice's top, 24 + 23 + 13, so the two lines have to change together.
    // With a notice 20 high the box starts at 60 + 20 + 16 = 96.
    const double boxTop = 60 + noticeH + 16;
    const double amountW = m_amountLabel->sizeThatFits(QSize(200, 20)).width();
    const double unitW = m_unitLabel->sizeThatFits(QSize(100, 20)).width();
    m_amountLabel->setFrame(kSide, boxTop + (kBoxH - 20) / 2, amountW, 20);
    // The box starts after the measured width of its caption, so a longer caption moves the box
    // and the unit to the right.
    m_amountBox->setFrame(kSide + amountW + 11, boxTop, kBoxW, kBoxH);
    m_textField->setFrame(12, 0, kBoxW - 24, kBoxH);
    // Reads the box's x, so it has to come after the box has received its frame. The offset (44 -
    // 20) / 2 = 12 centres the 20 high text on the box.
    m_unitLabel->setFrame(m_amountBox->x() + kBoxW + 11, boxTop + (kBoxH - 20) / 2, unitW, 20);
    // Serves first as the top of the buttons and, after the branch, as the height of the card.
    // With a box top of 96 it is 96 + 44 + 22 = 162; the transfer card then ends at 162 + 44 + 15
    // + 44 + 25 = 290, the price card at 162 + 44 + 25 = 231.
    double bottom = boxTop + kBoxH + 22;
    if (m_isTransfer) {
        m_sendFriendsBtn->setFrame((kCardWidth - 190) / 2, bottom, 190, kBtnH);
        m_sendPlatformBtn->setFrame((kCardWidth - 190) / 2, bottom + kBtnH + 15, 190, kBtnH);
        bottom += kBtnH + 15 + kBtnH + 25;
    } else {
        // Two equal buttons share the width left by the 22 margins and the 20 gap: (270 - 64) / 2
        // = 103. The second starts at 145 and ends at 248, which leaves 22 on the right.
        const double w = (kCardWidth - 22 - 22 - 20) / 2;
        m_cancelBtn->setFrame(22, bottom, w, kBtnH);
        m_changePriceBtn->setFrame(22 + w + 20, bottom, w, kBtnH);
        bottom += kBtnH + 25;
    }
    // Raises the card's centre above the middle of the view. In a view 800 high, a transfer card
    // of 290 gets its top at 400 - 60 - 145 = 195.
    const double lift = m_isTransfer ? 60 : 30;
    const double vw = view()->width(), vh = view()->height();
    m_card->setFrame((vw - kCardWidth) / 2, vh / 2 - lift - bottom / 2, kCardWidth, bottom);
}

void QVCourtTransferInfoController::qv_textFieldDidBeginEditing(QVTextField *) {}

// Enables the sending buttons while the field holds text and disables them when it is empty. The
// list names the buttons of both cards, and the null test skips those that this card did not
// create.
void QVCourtTransferInfoController::qv_textFieldTextChange(QVTextField *field)
{
    const bool on = !field->text().isEmpty();
    for (platform::Button *b : {m_sendFriendsBtn.data(), m_sendPlatformBtn.data(), m_changePriceBtn.data()})
        if (b)
            b->setEnabled(on);
}

void QVCourtTransferInfoController::qv_textFieldDidMatchMaxPrice(double)
{
    QVHUD::qv_showMessageWithGestureEnable(view(), QStringLiteral("输入金额已达最大"), kToast);
}

void QVCourtTransferInfoController::closeSheet()
{
    dismissViewController(false);
}

// The "1" is sent as make_open, while the 0 is the local kind that selects the messages and the
// callback. The platform offer uses "2" and 1, so the two numbers must not be mixed up.
void QVCourtTransferInfoController::reqForSendFriend()
{
    sendMakeOver(kCreateMethod, QStringLiteral("1"), 0);
}

void QVCourtTransferInfoController::reqForSendPlatform()
{
    sendMakeOver(kCreateMethod, QStringLiteral("2"), 1);
}

void QVCourtTransferInfoController::reqForChangePrice()
{
    // Sends back the order's present transferOpen value, so a new price goes out with the offer's
    // existing setting. The 0 for a missing order avoids a null access here; sendMakeOver then
    // returns before anything is sent.
    sendMakeOver(kSetMethod, QString::number(m_orderItem ? m_orderItem->transferOpen() : 0), 2);
}

// kind 0: to friends, 1: on the platform, 2: a new price.
void QVCourtTransferInfoController::sendMakeOver(const QString &method, const QString &open, int kind)
{
    // One request at a time: a second press while one runs would offer the booking twice.
    if (m_busy || !m_orderItem)
        return;
    // Cleared at the start of the reply, before the status is examined, so a failed request can be
    // tried again from the same sheet.
    m_busy = true;
    if (kind == 0)
        QVHUD::qv_showVIZMessage(view(), QStringLiteral("获取分享内容"));
    else if (kind == 1)
        QVHUD::qv_showActivity(view());
    // Copied before sending, so the callback later gets the amount that was sent even if the field
    // is edited while the request runs.
    const QString amount = m_textField ? m_textField->text() : QString();
    const QString orderId = m_orderItem->orderId();
    m_requests.send(method, {{"order_id", orderId}, {"make_open", open}, {"make_amount", amount}},
                    [this, kind, amount, orderId](uint status, int, const QString &msg, const QJsonValue &) {
                        m_busy = false;
                        // On failure the sheet stays open with the typed amount, and no callback
                        // runs.
                        if (status != 0) {
                            QVHUD::qv_showError(view(), msg, kToast);
                            return;
                        }
                        // Copied into a local so that the completion below holds its own block and
                        // amount and does not reach into the sheet, which is being dismissed by
                        // then.
                        std::function<void(const QString &)> block = kind == 0   ? sendFriendsBlock
                                                                     : kind == 1 ? sendPlatformBlock
                                                                                 : changePriceBlock;
                        if (kind == 0) {
                            QVHUD::qv_hideHUD(view());
                            // Starts before the dismissal and passes the order id by value, so the
                            // share chain has what it needs without the sheet.
                            reqForShareInfo(orderId);
                        } else {
                            QVHUD::qv_hideHUD(view());
                            // Shown on the window, because a message on the sheet's own view would
                            // go away with the sheet.
                            QVHUD::qv_showSuccess(
                                keyWindow(),
                                kind == 1 ? QStringLiteral("转让成功") : QStringLiteral("修改成功"), kToast);
                        }
                        // The callback waits for the dismissal to complete, so the owner can
                        // refresh or open something else with the sheet out of the way. An unset
                        // callback is skipped.
                        dismissViewController(false, [block, amount] {
                            if (block)
                                block(amount);
                        });
                    });
}

// Fetches the share data, then the picture, then opens the share, with each step started from the
// reply to the one before. A failure in either of the first two shows an error and ends the chain.
void QVCourtTransferInfoController::reqForShareInfo(const QString &orderId)
{
    // The QPointer turns null if the window is destroyed, so the callbacks below test it first and
    // stop quietly when there is nothing left to show a message on.
    QPointer<QWidget> window = keyWindow();
    QVHUD::qv_showVIZMessage(window, QStringLiteral("获取分享内容"));
    // Tied to the window, not to the sheet that has gone by the time it answers.
    QVUdpNetwork::shared().reqWithInterface(
        kShareMethod, {{"order_id", orderId}},
        [window](uint status, int, const QString &msg, const QJsonValue &data) {
            if (!window)
                return;
            if (status != 0) {
                QVHUD::qv_showError(window, msg, kToast);
                return;
            }
            QVHUD::qv_hideHUD(window);
            QVShareContentItem item;
            item.setContentType(5);
            // A key missing from the reply yields an empty string here instead of an error, and
            // the same holds for the path and the two addresses.
            item.setShareTitle(data[QStringLiteral("title")].toString());
            item.setMiniProgramPath(data[QStringLiteral("path")].toString());
            item.setShareUrl(data[QStringLiteral("webpageUrl")].toString());
            platform::ImageLoader::shared().load(
                QUrl(data[QStringLiteral("imageUrl")].toString()), window,
                [window, item](const platform::ImageLoader::Result &r) mutable {
                    if (!window)
                        return;
                    // The share needs its picture: a null image ends the chain with a message, and
                    // no share without a picture is attempted.
                    if (r.image.isNull()) {
                        QVHUD::qv_showError(window, QStringLiteral("分享图片加载失败"), kToast);
                        return;
                    }
                    // Changes the lambda's own copy of the item, which is why the lambda is
                    // mutable. The text fields were set before the load began, so the item is
                    // complete from here on.
                    item.setBigImage(r.image);
                    QVShareManager::shareWithContent(item, 1, [window](qint64 code, const QString &message) {
                        if (!window)
                            return;
                        // Code 0 reports success, code 3 gets a fixed failure text, and other
                        // codes show the message handed to the callback.
                        if (code == 0)
                            QVHUD::qv_showSuccess(window, QStringLiteral("分享成功"), kToast);
                        else if (code == 3)
                            QVHUD::qv_showError(window, QStringLiteral("分享失败"), kToast);
                        else
                            QVHUD::qv_showError(window, message, kToast);
                    });
                });
        });
}
