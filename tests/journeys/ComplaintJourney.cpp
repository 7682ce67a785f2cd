// A complaint about a finished court order, with a picture from the phone's album and one
// taken with the camera, sent and stored by the server.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "devserver/lib/UploadServer.h"

#include "orders/QVAllOrderContainerController.h"
#include "orders/QVComplainController.h"
#include "orders/QVComplainFinishController.h"
#include "platform/av/CaptureDevice.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The add tile of the picture row opened: the source sheet.
void openSourceSheet(Journey &j, int pictures)
{
    j.tap(QStringLiteral("imageTile_%1").arg(pictures));
    j.waitForText("从手机相册选择");
    j.waitForText("拍摄");
}

} // namespace

TEST(Journeys, Complaint)
{
    Journey j(Journey::Start::SignedIn);
    // The camera question, when it comes, is answered yes.
    platform::CaptureDevice::setAccessAnswer(platform::MediaType::Video, true);
    const int uploadsBefore = int(j.server().uploads().stored().size());
    j.walk({
        {"订单, 待评价",
         [](Journey &j) {
             j.closeUpdateOffer();
             j.tap("tabBarButton2");
             j.waitForScreen<QVAllOrderContainerController>();
             tapTextIn(j, "courtOrderContainerView", "待评价");
             j.waitUntil([&] { return j.visible("courtOrderListView_4") != nullptr; }, "the 待评价 list");
             j.waitForText("投诉");
         }},
        {"投诉: the form",
         [](Journey &j) {
             j.tapText("投诉");
             j.waitForScreen<QVComplainController>();
             j.waitForText("输入投诉原因");
         }},
        {"the reason typed",
         [](Journey &j) {
             j.tap("textView");
             j.type("场地灯光太暗，地板很滑");
             j.waitForText("场地灯光太暗，地板很滑");
         }},
        {"从手机相册选择: the album",
         [](Journey &j) {
             openSourceSheet(j, 0);
             j.tapText("从手机相册选择");
             j.waitForVisible("QVPhotoPickerPicListCell");
         }},
        {"a picture chosen, 确定",
         [](Journey &j) {
             j.tap("QVPhotoPickerPicListCell");
             j.waitForVisible("selectIndexLabel");
             j.tap("doneBtn");
             j.waitForScreen<QVComplainController>();
             j.waitForVisible("imageTile_1");
             j.waitForText("场地灯光太暗，地板很滑");
         }},
        {"拍摄: the camera",
         [](Journey &j) {
             openSourceSheet(j, 1);
             j.tapText("拍摄");
             j.waitForVisible("shortVideoView");
             j.waitForText("轻触拍照");
             j.wait(800); // the camera's picture fades in
         }},
        {"a still taken and kept",
         [](Journey &j) {
             j.tap("controlView");
             j.waitForVisible("confirmBtn");
             j.tap("confirmBtn");
             j.waitForScreen<QVComplainController>();
             j.waitForVisible("imageTile_2");
         }},
        {"提交意见: sent",
         [](Journey &j) {
             j.tap("applyBtn");
             j.waitForScreen<QVComplainFinishController>();
             j.waitForText("投诉成功");
         }},
    });
    // Both pictures reached the file server as this user's.
    const auto stored = j.server().uploads().stored();
    ASSERT_EQ(int(stored.size()), uploadsBefore + 2);
    EXPECT_EQ(stored.at(uploadsBefore).uid, 10001);
    EXPECT_EQ(stored.at(uploadsBefore + 1).uid, 10001);
}

} // namespace vesmar::test
