/*
 * Holds the inputs and the state of one order confirmation. The owner sets the inputs first; when
 * the view loads, most of them are copied into the views, while the page itself serves the payment
 * table as data source and delegate. A tap on pay runs from clickPayBtn through a payWith method,
 * or straight past it, to the finish or fail callback, with m_paying blocking a second run in
 * between.
 */
#pragma once

#include "booking/confirm/QVConfirmRemindView.h"
#include "booking/confirm/QVCourtSelectConfirmHead.h"
#include "booking/model/QVCourtSelectItem.h"
#include "core/link/RequestScope.h"
#include "core/services/QVPayTypeItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/QVGradientButton.h"

#include <QJsonObject>
#include <QPointer>
#include <memory>
#include <vector>

// The order confirmation page: the venue, day and chosen slots, the cancellation note and
// the payment kinds. Paying creates the orders and hands them to the payment bridge; the
// outcome puts the pay-finished page, or on a failure the orders page, in its place.
class QVCourtSelectConfirmController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVCourtSelectConfirmController(QObject *parent = nullptr);

    QString courtIds() const { return m_courtIds; }
    // Sent unchanged as pt_id. It is read when pay is tapped, not when the view loads.
    void setCourtIds(const QString &v) { m_courtIds = v; }
    std::vector<std::shared_ptr<QVCourtSelectItem>> selectCourtList() const { return m_selectCourtList; }
    // Only displayed in the header. What gets ordered comes from courtIds, so both have to
    // describe the same slots.
    void setSelectCourtList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &v)
    {
        m_selectCourtList = v;
    }
    std::shared_ptr<QVMapStadiumItem> stadiumInfoItem() const { return m_stadiumInfoItem; }
    void setStadiumInfoItem(const std::shared_ptr<QVMapStadiumItem> &v) { m_stadiumInfoItem = v; }
    std::vector<std::shared_ptr<QVPayTypeItem>> payTypeList() const { return m_payTypeList; }
    // To be set before the view loads, since the first entry is preselected there.
    void setPayTypeList(const std::vector<std::shared_ptr<QVPayTypeItem>> &v) { m_payTypeList = v; }
    QString confirmTitle() const { return m_confirmTitle; }
    void setConfirmTitle(const QString &v) { m_confirmTitle = v; }
    QString payAmountCount() const { return m_payAmountCount; }
    // A plain number without a currency sign: the button puts "¥" in front of it and the header
    // parses it as a float.
    void setPayAmountCount(const QString &v) { m_payAmountCount = v; }

    // Null until the view has loaded, and still null afterwards if the list was empty.
    std::shared_ptr<QVPayTypeItem> currentPayItem() const { return m_currentPayItem; }
    // This and the view getters below return null before viewDidLoad.
    QVCourtSelectConfirmHead *headerView() const { return m_headerView; }
    platform::TableView *listTableView() const { return m_listTableView; }
    QVGradientButton *payBtn() const { return m_payBtn; }
    platform::Label *payTitleLabel() const { return m_payTitleLabel; }
    QVConfirmRemindView *remindView() const { return m_remindView; }
    // Between a tap on pay and the outcome (request or outside app): taps are ignored.
    bool isPaying() const { return m_paying; }

    void viewDidLoad() override;

    void clickPayBtn();
    // pendroOrderId carries the order ids joined by commas; payId is what the finished page
    // receives on success.
    void payWithWxParamer(const QJsonObject &paramer, const QString &pendroOrderId, const QString &payId);
    void payWithAli(const QString &order, const QString &pendroOrderId, const QString &payId);
    // Also reached without an outside app, for pay_state 2 and for payment from the balance.
    void payFinishCallbackWithPayId(const QString &payId);
    // Leaves the page, so it is not meant for errors after which the user should try again here.
    void payFailCallbackWithMsg(const QString &msg);

    // Table.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void createUI();
    // Needs the views from createUI, which calls it once at its end; later calls come from view
    // layout and from folding the note.
    void layoutPage();
    // The page's place on the stack goes to vc.

    QString m_courtIds;
    std::vector<std::shared_ptr<QVCourtSelectItem>> m_selectCourtList;
    std::shared_ptr<QVMapStadiumItem> m_stadiumInfoItem;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
    QString m_confirmTitle;
    QString m_payAmountCount;
    // Shares the object with m_payTypeList, so it is a listed item and not a copy.
    std::shared_ptr<QVPayTypeItem> m_currentPayItem;
    bool m_paying = false;

    // The views belong to the view tree. These pointers only observe and turn null when a view is
    // deleted.
    QPointer<QVCourtSelectConfirmHead> m_headerView;
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVGradientButton> m_payBtn;
    QPointer<platform::Label> m_payTitleLabel;
    QPointer<QVConfirmRemindView> m_remindView;
    // Declared last and so destroyed first, while the members used by its reply callback still
    // exist.
    RequestScope m_requests;
};
