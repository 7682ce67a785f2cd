#include "orders/QVComplainController.h"

#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpFileTaskManager.h"
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "orders/QVChargebackImageCell.h"
#include "orders/QVComplainFinishController.h"
#include "orders/QVComplainInfoCell.h"
#include "orders/QVComplainInputCell.h"
#include "photopicker/QVPhotoPickerConfig.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageFixOrientation.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVNavigationController.h"
#include "ui/shell/SystemSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QRegularExpression>
#include <cmath>

namespace {
constexpr double kButtonSide = 35;
constexpr double kButtonHeight = 44;
constexpr double kBottomWithInset = 44;
constexpr double kBottomWithoutInset = 10;
constexpr double kAboveKeyboard = 10;

// A unique name for a camera picture; only letters and digits survive as its extension.
QString cameraPictureName()
{
    const QString proposal =
        QStringLiteral("IMG_HEADIMAGE_000%1.JPG").arg(qint64(std::floor(platform::Clock::now())));
    QString name = QVPhotoPickerHelper::createHashName(proposal);
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z]+\\.[0-9A-Za-z]+$"));
    if (!plain.match(name).hasMatch())
        name =
            name.section(QLatin1Char('.'), 0, 0).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]"))) +
            QStringLiteral(".JPG");
    return name;
}
} // namespace

QVComplainController::QVComplainController(QObject *parent) : platform::ViewController(parent) {}

QVComplainController::~QVComplainController()
{
    if (!m_uploadGuid.isEmpty())
        QVUdpFileTaskManager::shared().cancelUploadFileTaskWithGuid(m_uploadGuid);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVComplainController::viewDidLoad()
{
    setTitle(QStringLiteral("投诉"));
    platform::View *root = view();
    root->setBackgroundColor(Qt::white);

    m_applyBtn = new QVGradientButton(root);
    m_applyBtn->setObjectName(QStringLiteral("applyBtn"));
    m_applyBtn->setTitle(QStringLiteral("提交意见"));
    m_applyBtn->setTitleColor(Qt::white);
    m_applyBtn->setEnabled(false);
    m_applyBtn->setClickedHandler([this] { didClickApplyBtn(); });

    m_tableView = new platform::TableView(platform::TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSeparatorsHidden(true);
    m_tableView->setAllowsSelection(false);
    auto *footer = new platform::View;
    footer->resize(0, 0);
    m_tableView->setTableFooterView(footer);
    m_tableView->setEstimatedRowHeight(100);
    m_tableView->setRowHeight(platform::TableView::AutomaticDimension);
    m_tableView->registerCell(QVComplainInputCell::kReuseIdentifier, [] { return new QVComplainInputCell; });
    m_tableView->registerCell(QVChargebackImageCell::kReuseIdentifier,
                              [] { return new QVChargebackImageCell; });
    m_tableView->registerCell(QVComplainInfoCell::kReuseIdentifier, [] { return new QVComplainInfoCell; });

    m_buttonBottom = restingBottom();
    root->setLayoutHandler([this](platform::View *) { layoutPage(); });
    addKeyboardCtl();

    m_defalutItem = std::make_shared<QVChargebackImageItem>();
    m_defalutItem->setIsDefalut(true);
    m_imageList.append(m_defalutItem);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    layoutPage();
}

double QVComplainController::restingBottom() const
{
    return platform::Screen::safeAreaInsets().bottom() > 0 ? kBottomWithInset : kBottomWithoutInset;
}

void QVComplainController::layoutPage()
{
    platform::View *root = view();
    const double w = root->width(), h = root->height();
    const double buttonTop = h - m_buttonBottom - kButtonHeight;
    m_applyBtn->setGeometry(int(kButtonSide), int(buttonTop), int(w - 2 * kButtonSide), int(kButtonHeight));
    m_tableView->setGeometry(0, 0, int(w), int(std::max(0.0, buttonTop)));
}

void QVComplainController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (!m_trackingKeyboard)
        addKeyboardCtl();
}

void QVComplainController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // The keyboard closes before the page goes; the button is back at rest.
    if (QWidget *focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus))
        focus->clearFocus();
    platform::Keyboard::shared().hide();
    removeKeyboardCtl();
}

void QVComplainController::addKeyboardCtl()
{
    m_trackingKeyboard = true;
    platform::Keyboard::shared(); // follows the focus from now on
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::UIKeyboardWillChangeFrameNotification,
        [this](const platform::Notification &n) { keyboardFrameChanged(n.object); });
}

void QVComplainController::removeKeyboardCtl()
{
    if (!m_trackingKeyboard)
        return;
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::UIKeyboardWillChangeFrameNotification);
    m_trackingKeyboard = false;
    m_buttonBottom = restingBottom();
    if (isViewLoaded())
        layoutPage();
}

void QVComplainController::keyboardFrameChanged(const QVariant &value)
{
    if (!m_trackingKeyboard || !value.canConvert<platform::KeyboardFrameChange>())
        return;
    const auto change = value.value<platform::KeyboardFrameChange>();
    m_buttonBottom = change.isClosing(platform::Screen::height()) ? restingBottom()
                                                                  : change.endFrame.height() + kAboveKeyboard;
    layoutPage();
}

platform::TableViewCell *QVComplainController::cellForRow(platform::TableView *tableView,
                                                          const platform::IndexPath &ip)
{
    switch (ip.row) {
    case 0: {
        auto *cell = static_cast<QVComplainInputCell *>(
            tableView->dequeueReusableCell(QVComplainInputCell::kReuseIdentifier));
        cell->didInputCellTextChangedBlock = [this](const QString &text) {
            m_content = text;
            configApplyBtnStatus();
        };
        return cell;
    }
    case 1: {
        auto *cell = static_cast<QVChargebackImageCell *>(
            tableView->dequeueReusableCell(QVChargebackImageCell::kReuseIdentifier));
        cell->configImageCell(m_imageList);
        cell->didClickImageItemCellBlock = [this](const std::shared_ptr<QVChargebackImageItem> &item) {
            if (item && item->isDefalut())
                presentSheetView();
            else
                presentPreviewChooseCtl(item);
        };
        return cell;
    }
    case 2:
        return tableView->dequeueReusableCell(QVComplainInfoCell::kReuseIdentifier);
    default:
        return new platform::TableViewCell;
    }
}

void QVComplainController::configApplyBtnStatus()
{
    m_applyBtn->setEnabled(!m_content.isEmpty());
}

void QVComplainController::presentSheetView()
{
    auto *sheet = platform::AlertController::alertControllerWithTitle(
        QString(), QString(), platform::AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("complainSourceSheet"));
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(sheet, false);
    QPointer<QVComplainController> self(this);
    sheet->addAction(platform::AlertAction::actionWithTitle(
        QStringLiteral("拍摄"), platform::AlertAction::Style::Default, [self](platform::AlertAction *) {
            if (self)
                self->showCameraCtl();
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(QStringLiteral("从手机相册选择"),
                                                            platform::AlertAction::Style::Default,
                                                            [self](platform::AlertAction *) {
                                                                if (self)
                                                                    self->showPhotoPickerCtl();
                                                            }));
    sheet->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel));
    // The cancel action's title is grey.
    if (auto *cancel = sheet->view()->findChild<platform::Button *>(QStringLiteral("alertAction2")))
        cancel->setTitleColor(Theme::textLightGrayColor());
    presentViewController(sheet, true);
}

void QVComplainController::showCameraAlert(const QString &title, const QString &message, bool openSettings)
{
    if (openSettings)
        SystemSettings::registerApp();
    auto *alert = platform::AlertController::alertControllerWithTitle(
        title, message, platform::AlertController::Style::Alert);
    alert->setObjectName(QStringLiteral("cameraAlert"));
    alert->addAction(platform::AlertAction::actionWithTitle(QStringLiteral("确定"),
                                                            platform::AlertAction::Style::Default,
                                                            [openSettings](platform::AlertAction *) {
                                                                if (openSettings)
                                                                    SystemSettings::open();
                                                            }));
    presentViewController(alert, true);
}

void QVComplainController::showCameraCtl()
{
    if (QWidget *focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus))
        focus->clearFocus();
    // A phone without a camera would crash the picker: say so and keep the form.
    if (!sdk::ImagePickerController::isSourceTypeAvailable(sdk::ImagePickerController::SourceType::Camera)) {
        showCameraAlert(QStringLiteral("相机不可用"), QString(), false);
        return;
    }
    const auto status = sdk::CaptureDevice::authorizationStatusForMediaType(sdk::AVMediaTypeVideo);
    if (status == sdk::AVAuthorizationStatus::Restricted || status == sdk::AVAuthorizationStatus::Denied) {
        const QString message = QStringLiteral("请在iPhone的\"设置-隐私-相机\"中允许%1访问你的相机")
                                    .arg(platform::Bundle::displayName());
        showCameraAlert(QStringLiteral("相机被禁用"), message, true);
        return;
    }
    auto *picker = new sdk::ImagePickerController;
    picker->setSourceType(sdk::ImagePickerController::SourceType::Camera);
    picker->setAllowsEditing(false);
    picker->setDelegate(this, this);
    presentViewController(picker, true);
}

void QVComplainController::imagePickerControllerDidFinishPickingMediaWithInfo(
    sdk::ImagePickerController *picker, const sdk::ImagePickerMediaInfo &info)
{
    if (info.mediaType == sdk::kUTTypeImage && !info.originalImage.isNull()) {
        const auto upright =
            FixOrientation::fixOrientation({info.originalImage, FixOrientation::ImageOrientationUp, 1.0});
        const QImage image = upright ? upright->image : info.originalImage;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        const QString name = cameraPictureName();
        const QString path = QVPhotoPickerHelper::saveImageData(jpeg, name);
        if (!path.isEmpty()) {
            auto item = std::make_shared<QVChargebackImageItem>();
            item->setFilename(name);
            item->setFilepath(path);
            item->setImageSize(QSizeF(info.originalImage.size()));
            appendPictures({item});
        }
    }
    picker->dismissViewController(true);
}

void QVComplainController::showPhotoPickerCtl()
{
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setType(0);
    // 4 minus the list with its add tile: the pictures still allowed.
    config->setMaxNum(4 - m_imageList.size());
    config->setVideoMaxNum(0);
    config->setPhotoCanEdit(false);
    config->setVideoCanEdit(false);
    config->setBtnTitle(QStringLiteral("确定"));
    config->setBadgeNumColor(Qt::white);
    auto *picker = new QVPhotoPickerPicListVC;
    picker->setConfig(config);
    picker->setDelegate(this);
    presentViewController(new QVNavigationController(picker), true);
}

void QVComplainController::photoPickerFinishSelectPhotos(const QList<std::shared_ptr<QVPhotoItem>> &items)
{
    QList<std::shared_ptr<QVChargebackImageItem>> pictures;
    for (const auto &photo : items) {
        if (!photo)
            continue;
        auto item = std::make_shared<QVChargebackImageItem>();
        item->setFilename(photo->filename());
        item->setFilepath(photo->filepath());
        item->setImageSize(photo->imageSize());
        pictures << item;
    }
    appendPictures(pictures);
}

void QVComplainController::appendPictures(const QList<std::shared_ptr<QVChargebackImageItem>> &pictures)
{
    m_imageList.removeAll(m_defalutItem);
    for (const auto &p : pictures)
        if (m_imageList.size() < kMaxPictures)
            m_imageList.append(p);
    if (m_imageList.size() < kMaxPictures)
        m_imageList.append(m_defalutItem);
    m_tableView->reloadData();
}

void QVComplainController::presentPreviewChooseCtl(const std::shared_ptr<QVChargebackImageItem> &tapped)
{
    QList<std::shared_ptr<QVPhotoItem>> photos;
    int index = 0;
    for (const auto &item : m_imageList) {
        if (!item || item->isDefalut())
            continue;
        if (item == tapped)
            index = int(photos.size());
        // A local picture keeps type 0: the viewer's page shows its preview picture.
        auto photo = std::make_shared<QVPhotoItem>();
        photo->setFilepath(item->filepath());
        photo->setFilename(item->filename());
        photo->setImageSize(item->imageSize());
        photo->setPreviewPhoto(QImage(item->filepath()));
        photos << photo;
    }
    if (photos.isEmpty() || !navigationController())
        return;
    auto *preview = new QVPhotoPreviewChooseController;
    preview->setModelArray(photos);
    preview->setCurrentModelIndex(index);
    QPointer<QVComplainController> self(this);
    preview->setDidPreviewChooseCtlDeleteBlock([self](qint32 deleted) {
        if (!self)
            return;
        if (deleted >= 0 && deleted < self->m_imageList.size())
            self->m_imageList.removeAt(deleted);
        self->m_imageList.removeAll(self->m_defalutItem);
        self->m_imageList.append(self->m_defalutItem);
        self->m_tableView->reloadData();
    });
    navigationController()->pushViewController(preview, true);
}

void QVComplainController::didClickApplyBtn()
{
    reqForUploadFiles();
}

void QVComplainController::reqForUploadFiles()
{
    if (m_imageList.size() < 2) {
        QVHUD::qv_showVIZMessage(view(), QStringLiteral("提交中"));
        reqForChargeback({});
        return;
    }
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("图片上传中"));
    QStringList paths;
    for (const auto &item : m_imageList)
        if (item && !item->filepath().isEmpty())
            paths << item->filepath();
    const QVAccountPtr account = QVAccountManager::currentAccount();
    QPointer<QVComplainController> self(this);
    const qsizetype count = paths.size();
    m_uploadGuid = QVUdpFileTaskManager::shared().uploadFileWithModuleType(
        0, paths, account ? account->uid : 0,
        [self, count](const QString &, qint32, qint32, qint32, double, qint32 fileIndex) {
            if (self)
                QVHUD::qv_showVIZMessage(self->view(),
                                         QStringLiteral("图片上传中(%1/%2)").arg(fileIndex - 1).arg(count));
        },
        [self](qint64 result, const QString &, const QStringList &urls, const QString &) {
            if (!self)
                return;
            self->m_uploadGuid.clear();
            if (result != QVUdpFileTaskManager::kResultSuccess) {
                QVHUD::qv_showError(self->view(), QStringLiteral("上传失败，请稍后重试"), 2.0);
                return;
            }
            QVHUD::qv_showVIZMessage(self->view(), QStringLiteral("提交中"));
            self->reqForChargeback(urls);
        });
}

void QVComplainController::reqForChargeback(const QStringList &urls)
{
    Params params{{QStringLiteral("order_id"), m_orderId}, {QStringLiteral("described"), m_content}};
    if (!urls.isEmpty())
        params.insert(QStringLiteral("described_pic"), urls.join(QLatin1Char(',')));
    QString method;
    if (m_complainType == 1)
        method = kCourtMethod;
    else if (m_complainType == 0)
        method = kTeamMethod;
    else {
        QVHUD::qv_hideHUD(view());
        return;
    }
    m_requests.send(method, params, [this](uint status, int, const QString &msg, const QJsonValue &) {
        if (status != 0) {
            QVHUD::qv_showError(view(), msg, 2.0);
            return;
        }
        QPointer<QVComplainController> self(this);
        const QString text = msg.isEmpty() ? QVComplainFinishController::kDefaultText : msg;
        QVHUD::qv_showSuccess(view(), QStringLiteral("投诉成功"), 2.0, [self, text] {
            if (!self || !self->navigationController())
                return;
            platform::NavigationController *nav = self->navigationController();
            QList<platform::ViewController *> stack = nav->viewControllers();
            stack.removeLast();
            auto *finish = new QVComplainFinishController;
            finish->setDisplayText(text);
            stack.append(finish);
            nav->setViewControllers(stack, true);
        });
    });
}
