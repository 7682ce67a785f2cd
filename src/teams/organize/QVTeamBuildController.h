/*
 * Holds the state of the team form and declares what moves it between the table, the pickers and
 * the server requests. The caller's inputs sit apart from the form state: rows read the form
 * state, so an input shows up there once it has been carried over. The table is driven by a list
 * of row kinds kept as text, and the build type decides which rows react to a tap. Edits come back
 * from the cells or pickers, are stored here, and the apply button is then checked again.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "core/util/Params.h"
#include "model/QVBaseBallItem.h"
#include "model/QVCourtOrderListItem.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePickerSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "sdk/KeyboardManager.h"
#include "teams/organize/QVMemberLevelItem.h"
#include "teams/organize/QVTeamBuildRefunConfigItem.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "ui/QVGradientButton.h"

// The team form: a new team (build type 0), an edit of a team the user organises (1), a
// team launched from a court order (2), an edit of a court order's team loaded by its id (3).
class QVTeamBuildController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::DatePickerSheetDelegate {
    Q_OBJECT
public:
    static inline const QString kDetailMethod = QStringLiteral("vm.member.team.myDetail");
    static inline const QString kLevelMethod = QStringLiteral("vm.basic.userLevel");
    static inline const QString kSetUpMethod = QStringLiteral("vm.member.team.setUp");
    static inline const QString kEditMethod = QStringLiteral("vm.member.team.edit");
    static inline const QString kOrderLaunchMethod = QStringLiteral("vm.member.team.orderLaunch");
    // Row kinds.
    enum Kind : uint {
        // The numbers are stored as text in m_dataList and turned back into a kind for each row,
        // so the entry "8" selects the fees row. Their order matters too: didSelectRow ignores
        // kinds above KindRefund (11), so a new tappable kind numbered 14 would not respond until
        // that test changes.
        KindStart = 0,
        KindDuration = 1,
        KindVenue = 2,
        KindCourt = 3,
        KindSport = 4,
        KindName = 5,
        KindLevel = 6,
        KindGender = 7,
        KindFees = 8,
        KindDeadline = 9,
        KindSupply = 10,
        KindRefund = 11,
        KindDescription = 12,
        KindOrder = 13,
    };

    explicit QVTeamBuildController(QObject *parent = nullptr);
    ~QVTeamBuildController() override;

    // Inputs, set before the view loads.
    uint buildType() const { return m_buildType; }
    // Stores the number and nothing else. Cells receive the build type when they are configured,
    // so a change made after the rows are on screen does not show until the table reloads.
    void setBuildType(uint v) { m_buildType = v; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    void setDetailItem(const std::shared_ptr<QVTeamDetailItem> &v) { m_detailItem = v; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    void setStadiumItem(const std::shared_ptr<QVMapStadiumItem> &v) { m_stadiumItem = v; }
    std::shared_ptr<QVCourtOrderListItem> courtOrderItem() const { return m_courtOrderItem; }
    void setCourtOrderItem(const std::shared_ptr<QVCourtOrderListItem> &v) { m_courtOrderItem = v; }

    // Types 1 and 3 lock the start, duration, venue and sport rows against taps, while level and
    // deadline stay open. Type 2 does not count as an edit, so code that must treat a court order
    // launch differently has to test for 2 itself.
    bool isEditState() const { return m_buildType == 1 || m_buildType == 3; }

    // Form state.
    QString beginDateText() const { return m_beginDateText; }
    // Counted in hours. 0 means that no length has been picked, and the duration row is then left
    // blank.
    double playTime() const { return m_playTime; }
    std::shared_ptr<QVMapStadiumItem> selectedStadiumItem() const { return m_selectedStadiumItem; }
    QString courtName() const { return m_courtName; }
    std::shared_ptr<QVBaseBallItem> selectBallItem() const { return m_selectBallItem; }
    QString activityName() const { return m_activityName; }
    std::shared_ptr<QVMemberLevelItem> levelItem() const { return m_levelItem; }
    uint genderType() const { return m_genderType; }
    // No value means that no price has been set, which differs from a field the user emptied: that
    // one holds an empty string. The fee row shows both as blank, so code that cares about the
    // difference must look at the optional.
    std::optional<QString> boyPriceText() const { return m_boyPriceText; }
    std::optional<QString> girlPriceText() const { return m_girlPriceText; }
    QString numberText() const { return m_numberText; }
    QString endDateText() const { return m_endDateText; }
    bool isFree() const { return m_isFree; }
    bool enableRefund() const { return m_enableRefund; }
    QVRefunConfigList refundConfigList() const { return m_refundConfigList; }
    QString remarkInfoText() const { return m_remarkInfoText; }
    // The state as the rows and pickers write it.
    void setBeginDateText(const QString &v) { m_beginDateText = v; }
    // Like the other setters here, this stores the value without redrawing the row or checking the
    // apply button. Code that changes a value from outside a cell follows up with reloadAndCheck.
    void setPlayTime(double v) { m_playTime = v; }
    void setSelectedStadiumItem(const std::shared_ptr<QVMapStadiumItem> &v) { m_selectedStadiumItem = v; }
    void setCourtName(const QString &v) { m_courtName = v; }
    void setSelectBallItem(const std::shared_ptr<QVBaseBallItem> &v) { m_selectBallItem = v; }
    void setActivityName(const QString &v) { m_activityName = v; }
    void setLevelItem(const std::shared_ptr<QVMemberLevelItem> &v) { m_levelItem = v; }
    void setGenderType(uint v) { m_genderType = v; }
    void setBoyPriceText(const std::optional<QString> &v) { m_boyPriceText = v; }
    void setGirlPriceText(const std::optional<QString> &v) { m_girlPriceText = v; }
    void setNumberText(const QString &v) { m_numberText = v; }
    void setEndDateText(const QString &v) { m_endDateText = v; }
    void setIsFree(bool v) { m_isFree = v; }
    void setEnableRefund(bool v) { m_enableRefund = v; }
    void setRefundConfigList(const QVRefunConfigList &v) { m_refundConfigList = v; }
    void setRemarkInfoText(const QString &v) { m_remarkInfoText = v; }
    // Returned by reference, as is the level list below: the reference must not outlive the
    // controller, and its contents change when the list is refilled.
    const QStringList &dataList() const { return m_dataList; }
    const std::vector<std::shared_ptr<QVMemberLevelItem>> &memberLevelList() const
    {
        return m_memberLevelList;
    }
    qint32 levelReqId() const { return m_levelReqId; }

    // The view getters return null before the view is created and again after it has been deleted,
    // so test the result and do not keep it.
    platform::TableView *tableView() const { return m_tableView; }
    platform::View *bottomView() const { return m_bottomView; }
    QVGradientButton *applyBtn() const { return m_applyBtn; }
    platform::Button *cancelBtn() const { return m_cancelBtn; }
    bool isTrackingKeyboard() const { return m_trackingKeyboard; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void commonInit();
    void reqForDetailInfo();
    // A tap on the level row passes true when no levels have been loaded yet. With levels in place
    // the tap goes straight to showLevelSheet and makes no request.
    void reqForLevelInfo(bool show);
    // The cells' callbacks call this after storing each edit, so it runs on every change of text
    // and has to stay cheap. It must come after the new value is stored, or it would judge the old
    // one.
    void configApplyBtnStatus();
    void clickApplyBtn();
    void clickCancelBtn();
    void reqForBuildTeam();
    void reqForEditTeam();
    void reqForBuildFromOrder();
    // The parameters each submission sends (by the build type).
    Params submitParams() const;

    // What a tap on each row opens.
    void showDatePicker(int tag);
    void showDurationSheet();
    void showVenuePicker();
    void showSportSheet();
    void showLevelSheet();
    void showRefundConfig();

    // "yyyy-M-d H:mm" (one- or two-digit month, day and hour) in the device's time zone.
    static std::optional<qint64> secondsOfDateText(const QString &text);
    // A picked date as the form writes it: "2024-5-1 09:00".
    static QString textOfPickedDate(const QDateTime &date);
    // The start of the current hour: the earliest the pickers offer.
    static QDateTime minimumPickDate();

    // Table.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &ip) override;
    // Rows get their height from their content, so no table of heights has to be kept in step with
    // the row kinds. A text row can therefore grow while the user types.
    std::optional<double> heightForRow(platform::TableView *, const platform::IndexPath &) override
    {
        return platform::TableView::AutomaticDimension;
    }
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip) override;
    void datePicker(platform::DatePickerSheet *picker, const QDateTime &date) override;

private:
    void fillFromTeam();
    void fillFromCourtOrder();
    void buildViews();
    void layoutPage();
    void addKeyboardCtl();
    void removeKeyboardCtl();
    void keepFocusedFieldAboveKeyboard(const QRectF &keyboard);
    double restingBottom() const;
    void reloadAndCheck();
    // The rows whose cells report edits back to the form.
    platform::TableViewCell *genderCell(platform::TableView *tableView);
    platform::TableViewCell *feesCell(platform::TableView *tableView);
    platform::TableViewCell *supplyCell(platform::TableView *tableView);
    // Whether the team being edited already allows refunds (its refund row is locked).
    bool refundLocked() const;
    void submit(const QString &method, const QString &progress);
    void presentSheet(const QString &name, const QList<QPair<QString, std::function<void()>>> &options);

    uint m_buildType = 0;
    QString m_teamId;
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    std::shared_ptr<QVCourtOrderListItem> m_courtOrderItem;

    // Dates are held as the text that the row shows. Anything that needs a number has to go
    // through secondsOfDateText and handle its empty result when the text does not parse.
    QString m_beginDateText;
    double m_playTime = 0;
    // Separate from the m_stadiumItem input. The venue row reads this one and stays blank while it
    // is null, even if the caller supplied a stadium.
    std::shared_ptr<QVMapStadiumItem> m_selectedStadiumItem;
    QString m_courtName;
    std::shared_ptr<QVBaseBallItem> m_selectBallItem;
    QString m_activityName;
    std::shared_ptr<QVMemberLevelItem> m_levelItem;
    // 0 for no restriction, 1 for men, 2 for women. The fee row is laid out from it as well, so a
    // change has to redraw more than the gender row.
    uint m_genderType = 0;
    std::optional<QString> m_boyPriceText;
    std::optional<QString> m_girlPriceText;
    QString m_numberText;
    QString m_endDateText;
    bool m_isFree = false;
    bool m_enableRefund = false;
    QVRefunConfigList m_refundConfigList;
    QString m_remarkInfoText;

    // One row kind per row, in display order, written as a decimal number. "0", "5", "13" gives
    // three rows: start, name and order. Its size is the table's row count, so a change to it
    // needs a reload before the table asks for rows again.
    QStringList m_dataList;
    // Empty means not loaded yet, which is what makes a tap on the level row send a request.
    std::vector<std::shared_ptr<QVMemberLevelItem>> m_memberLevelList;
    qint32 m_levelReqId = 0;
    bool m_levelSheetWanted = false;
    bool m_submitting = false;
    bool m_commonInitDone = false;
    bool m_trackingKeyboard = false;
    std::unique_ptr<KeyboardReturnKeyHandler> m_returnKeyHandler;
    double m_barBottom = 10;
    // These pointers do not own the views and turn null when a view is deleted. The row callbacks
    // use the table without a null test, so they count on it being alive while its cells can still
    // report edits.
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::View> m_bottomView;
    QPointer<QVGradientButton> m_applyBtn;
    QPointer<platform::Button> m_cancelBtn;
    // Members are destroyed in reverse order of declaration, so this one goes first, while the
    // fields above still exist. Keep it last.
    RequestScope m_requests;
};
