/*
 * Declares a form page that is its own table's data source and delegate and also receives the
 * results of both picture pickers. The two picker callbacks bring pictures in, and appendPictures
 * adds them to the list the form holds. Sending takes two steps: reqForUploadFiles handles the
 * files, then reqForChargeback takes their URLs as its argument. The order id and the complaint
 * type are plain values set from outside.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "orders/QVChargebackImageItem.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/ImagePickerController.h"
#include "ui/QVGradientButton.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

// The complaint form about a court order (complainType 1) or a team (0): a reason of up
// to 2000 characters and up to 3 pictures from the camera or the library, uploaded first,
// then sent with their URLs. Success replaces the form with the finish page.
class QVComplainController : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public QVPhotoPickerPicListVCDelegate,
                             public sdk::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kCourtMethod = QStringLiteral("vm.place.userComplainMakeOverOrder");
    static inline const QString kTeamMethod = QStringLiteral("vm.member.team.setTeamComplain");
    static constexpr int kMaxPictures = 3;

    explicit QVComplainController(QObject *parent = nullptr);
    ~QVComplainController() override;

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    uint complainType() const { return m_complainType; }
    // Stores the value and refreshes nothing. The field starts at 0, so a caller that skips this
    // setter leaves the form on the team kind.
    void setComplainType(uint v) { m_complainType = v; }
    QString content() const { return m_content; }
    // Hands out the list itself, not a copy: a change made through this reference alters the
    // form's state directly and bypasses appendPictures, which keeps the add tile in its place.
    QList<std::shared_ptr<QVChargebackImageItem>> &imageList() { return m_imageList; }
    std::shared_ptr<QVChargebackImageItem> defalutItem() const { return m_defalutItem; }
    platform::TableView *tableView() const { return m_tableView; }
    QVGradientButton *applyBtn() const { return m_applyBtn; }
    bool isTrackingKeyboard() const { return m_trackingKeyboard; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void presentSheetView();
    void showCameraCtl();
    void showPhotoPickerCtl();
    void presentPreviewChooseCtl(const std::shared_ptr<QVChargebackImageItem> &item);
    void configApplyBtnStatus();
    void didClickApplyBtn();
    void reqForUploadFiles();
    void reqForChargeback(const QStringList &urls);

    void photoPickerFinishSelectPhotos(const QList<std::shared_ptr<QVPhotoItem>> &items) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(sdk::ImagePickerController *picker,
                                                            const sdk::ImagePickerMediaInfo &info) override;

    // The count is fixed and ignores the section, so cellForRow has to supply a cell for rows 0, 1
    // and 2.
    int numberOfRowsInSection(platform::TableView *, int) override { return 3; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &ip) override;

private:
    void addKeyboardCtl();
    void removeKeyboardCtl();
    void keyboardFrameChanged(const QVariant &change);
    double restingBottom() const;
    void layoutPage();
    // The add tile last, present while fewer than 3 pictures are held.
    void appendPictures(const QList<std::shared_ptr<QVChargebackImageItem>> &pictures);
    void showCameraAlert(const QString &title, const QString &message, bool openSettings);

    QString m_orderId;
    uint m_complainType = 0;
    QString m_content;
    // Can hold the add tile beside real pictures, so its size is not the picture count: 2 pictures
    // plus the tile make 3 entries, and 3 pictures without the tile also make 3.
    QList<std::shared_ptr<QVChargebackImageItem>> m_imageList;
    std::shared_ptr<QVChargebackImageItem> m_defalutItem;
    // QPointer turns null once the widget is destroyed, and is null before it is assigned, so
    // tableView() and applyBtn() can return null.
    QPointer<platform::TableView> m_tableView;
    QPointer<QVGradientButton> m_applyBtn;
    bool m_trackingKeyboard = false;
    double m_buttonBottom = 0;
    QString m_uploadGuid;
    RequestScope m_requests;
};
