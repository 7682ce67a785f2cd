#include "OrderTestSupport.h"
#include "media/capture/KXShortVideoController.h"
#include "media/capture/ShortVideoPickerCamera.h"
#include "orders/QVChargebackImageItem.h"
#include "orders/QVComplainController.h"
#include "platform/Clock.h"
#include "platform/av/AssetWriter.h"
#include "platform/av/CaptureDevice.h"
#include "platform/av/CaptureSession.h"

#include <QTest>

using namespace orders_test;
using platform::CaptureDevice;
using platform::MediaType;

namespace {

// The complaint form's camera picker with the device's camera page installed, as the app
// does at launch.
class ComplainCameraTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        CaptureDevice::resetDevices();
        ShortVideoPickerCamera::install();
    }
    void TearDown() override
    {
        if (auto *camera = cameraPage(); camera && camera->captureCoordinator())
            settle(camera);
        OrderScreenTest::TearDown();
        sdk::ImagePickerController::setCamera(nullptr);
        CaptureDevice::resetDevices();
    }
    QVComplainController *open()
    {
        auto *page = new QVComplainController;
        page->setOrderId(QStringLiteral("200102"));
        page->setComplainType(1);
        form = push(page);
        return form;
    }
    sdk::ImagePickerController *picker() const
    {
        return form ? qobject_cast<sdk::ImagePickerController *>(form->presentedViewController()) : nullptr;
    }
    KXShortVideoController *cameraPage() const
    {
        auto *p = picker();
        return p ? qobject_cast<KXShortVideoController *>(p->cameraPage()) : nullptr;
    }
    int pictures() const
    {
        int n = 0;
        for (const auto &i : form->imageList())
            n += i->isDefalut() ? 0 : 1;
        return n;
    }
    // Waits for the camera's queues and the writer, then runs what they posted.
    static void settle(KXShortVideoController *camera)
    {
        auto *engine = camera->captureCoordinator();
        for (int round = 0; round < 2; ++round) {
            engine->videoDataOutputQueue()->waitForIdle();
            engine->audioDataOutputQueue()->waitForIdle();
            platform::AssetWriter::waitUntilAllDrained();
        }
        pumpEvents();
    }
    // Moves the test clock on by camera frames, letting the camera's queues keep up.
    static void frames(KXShortVideoController *camera, int n)
    {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1.0 / platform::CaptureSession::kFramesPerSecond);
            settle(camera);
        }
    }
    // Opens the camera from the form and waits for its running page.
    KXShortVideoController *openCamera()
    {
        form->showCameraCtl();
        if (!vesmar::test::pumpUntil([&] {
                auto *c = cameraPage();
                return c && c->appearance() == platform::ViewController::Appearance::Appeared &&
                       c->captureCoordinator()->captureSession()->isRunning();
            }))
            return nullptr;
        return cameraPage();
    }

    QVComplainController *form = nullptr;
};

TEST_F(ComplainCameraTest, AStillTakenOnTheCameraPageReachesTheForm)
{
    open();
    // Not asked yet: the system asks once, and the user agrees.
    sdk::CaptureDevice::setAuthorizationStatus(sdk::AVAuthorizationStatus::NotDetermined);
    CaptureDevice::setAccessAnswer(MediaType::Video, true);
    auto *camera = openCamera();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->onlyTakePhoto);
    EXPECT_EQ(camera->shortVideoView()->tipLabel()->text(), QStringLiteral("轻触拍照"));
    EXPECT_EQ(CaptureDevice::authorizationStatus(MediaType::Video),
              platform::AuthorizationStatus::Authorized);
    frames(camera, 60); // the camera picture fades in
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("complaint-camera"));

    auto *controls = camera->shortVideoView();
    QTest::mouseClick(controls->controlView(), Qt::LeftButton, Qt::NoModifier,
                      controls->controlView()->rect().center());
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        return camera->currentCaptureItem() && controls->isReviewing() && camera->pendingWork() == 0;
    }));
    const QImage still = camera->currentCaptureItem()->captureImage;
    ASSERT_FALSE(still.isNull());
    ASSERT_TRUE(vesmar::test::tap(controls->confirmBtn()));

    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return pictures() == 1 && !form->presentedViewController(); }));
    const auto shot = form->imageList().first();
    EXPECT_EQ(shot->imageSize(), QSizeF(still.size()));
    const QImage saved(shot->filepath());
    ASSERT_EQ(saved.size(), still.size());
    // The saved JPEG is the camera's picture, not a made-up one.
    const QPoint mid(still.width() / 2, still.height() / 2);
    const QColor a = saved.pixelColor(mid), b = still.pixelColor(mid);
    EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()),
              40);
    EXPECT_EQ(form->imageList().last(), form->defalutItem());
    EXPECT_TRUE(sdk::OutsideApps::shared().pendingRequests().isEmpty());
}

TEST_F(ComplainCameraTest, LeavingTheCameraARefusalOrNoCameraKeepsTheForm)
{
    open();
    // Back from the camera page: the picker cancels and closes.
    auto *camera = openCamera();
    ASSERT_TRUE(camera);
    ASSERT_TRUE(vesmar::test::tap(camera->shortVideoView()->backBtn()));
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !form->presentedViewController(); }));
    EXPECT_EQ(pictures(), 0);

    // The first question refused: no camera page, the picker closes, and the next try is
    // told the camera is off.
    sdk::CaptureDevice::setAuthorizationStatus(sdk::AVAuthorizationStatus::NotDetermined);
    CaptureDevice::setAccessAnswer(MediaType::Video, false);
    form->showCameraCtl();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        return CaptureDevice::authorizationStatus(MediaType::Video) ==
                   platform::AuthorizationStatus::Denied &&
               !form->presentedViewController();
    }));
    EXPECT_EQ(pictures(), 0);
    form->showCameraCtl();
    pumpEvents();
    auto *alert = presentedAlert(form);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("相机被禁用"));
    alert->tapAction(0);
    pumpEvents();

    // A phone whose cameras are gone: the picker is never shown.
    CaptureDevice::setAuthorizationStatus(MediaType::Video, platform::AuthorizationStatus::Authorized);
    CaptureDevice::setDevices({std::make_shared<CaptureDevice>(
        "microphone", MediaType::Audio, platform::CaptureDevicePosition::Unspecified)});
    EXPECT_FALSE(
        sdk::ImagePickerController::isSourceTypeAvailable(sdk::ImagePickerController::SourceType::Camera));
    form->showCameraCtl();
    pumpEvents();
    alert = presentedAlert(form);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("相机不可用"));
    alert->tapAction(0);
    pumpEvents();
    EXPECT_FALSE(form->presentedViewController());
}

} // namespace
