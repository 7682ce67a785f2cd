// The photo picker as a user reaches it: a complaint's 从手机相册选择, two pictures picked,
// looked over in the preview, taken into the form and seen in the viewer.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "orders/QVAllOrderContainerController.h"
#include "orders/QVComplainController.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The visible widgets of that name, in reading order.
QList<QWidget *> inReadingOrder(Journey &j, const QString &objectName)
{
    QList<QWidget *> out;
    for (QWidget *w : j.window()->findChildren<QWidget *>(objectName))
        if (w->isVisible() && j.window()->rect().contains(w->mapTo(j.window(), w->rect().center())))
            out << w;
    std::sort(out.begin(), out.end(), [&](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(j.window(), QPoint()), pb = b->mapTo(j.window(), QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

// A tap on the n-th of several alike widgets (the grid's cells) a press at whose centre
// reaches them (not the bar over the grid's top row), once they are at rest.
void tapNth(Journey &j, const QString &objectName, int n)
{
    QPoint last(-1, -1);
    QPoint at;
    j.waitUntil(
        [&] {
            QList<QWidget *> all = inReadingOrder(j, objectName);
            all.removeIf([&](QWidget *w) { return !journeyReachable(j, w); });
            if (all.size() <= n)
                return false;
            at = all[n]->mapTo(j.window(), all[n]->rect().center());
            if (at == last)
                return true;
            last = at;
            j.wait(32);
            return false;
        },
        QStringLiteral("the %1th \"%2\" at rest").arg(n + 1).arg(objectName));
    j.tapAt(at);
}

// The bar's count, as the user reads it beside 确定.
void waitForPicked(Journey &j, int count)
{
    j.waitUntil(
        [&] {
            auto *label = qobject_cast<platform::Label *>(j.visible("countLabel"));
            return label && label->text() == QString::number(count);
        },
        QStringLiteral("%1 pictures picked").arg(count));
}

} // namespace

TEST(Journeys, PhotoPickerPreviewAndViewer)
{
    Journey j(Journey::Start::SignedIn);
    j.walk({
        {"订单: the court orders",
         [](Journey &j) {
             j.closeUpdateOffer();
             j.tap("tabBarButton2");
             j.waitForScreen<QVAllOrderContainerController>();
             j.tapText("待评价");
             j.waitForVisible("operateBtn_9");
         }},
        {"投诉: the complaint form",
         [](Journey &j) {
             j.tap("operateBtn_9");
             j.waitForScreen<QVComplainController>();
             j.waitForText("输入投诉原因");
         }},
        {"the add tile: where the picture comes from",
         [](Journey &j) {
             j.tap("imageTile_0");
             j.waitForText("从手机相册选择");
         }},
        {"从手机相册选择: the picker's grid",
         [](Journey &j) {
             j.tapText("从手机相册选择");
             j.waitForScreen<QVPhotoPickerPicListVC>();
             j.waitForText("所有照片");
             tapNth(j, "QVPhotoPickerPicListCell", 1); // waits for the grid's cells
             waitForPicked(j, 1);
         }},
        {"a second picture",
         [](Journey &j) {
             tapNth(j, "QVPhotoPickerPicListCell", 0);
             waitForPicked(j, 2);
         }},
        {"预览: the first picked",
         [](Journey &j) {
             j.tap("preViewBtn");
             j.waitForScreen<QVPhotoPickerPreviewVC>();
             j.waitForText("1/2");
         }},
        {"a swipe: the second picked",
         [](Journey &j) {
             const int y = j.window()->height() / 2;
             j.drag(QPoint(320, y), QPoint(60, y));
             j.waitForText("2/2");
         }},
        {"back to the grid, still two",
         [](Journey &j) {
             j.tap("navLeftButton");
             j.waitForScreen<QVPhotoPickerPicListVC>();
             waitForPicked(j, 2);
         }},
        {"确定: both in the form, and the add tile",
         [](Journey &j) {
             j.tap("doneBtn");
             j.waitForScreen<QVComplainController>();
             j.waitForVisible("imageTile_2");
         }},
        {"a picture tapped: the viewer, swiped on",
         [](Journey &j) {
             j.tap("imageTile_0");
             j.waitForScreen<QVPhotoPreviewChooseController>();
             j.waitForText("1/2");
             const int y = j.window()->height() / 2;
             j.drag(QPoint(320, y), QPoint(60, y));
             j.waitForText("2/2");
         }},
        {"a tap brings the bar back; back: the form keeps both",
         [](Journey &j) {
             // The viewer fades its bar out once it is on screen: a tap on the picture shows it.
             j.wait(400);
             if (!journeyReachable(j, j.visible("backBtn")))
                 j.tapAt(j.window()->rect().center());
             j.tap("backBtn");
             j.waitForScreen<QVComplainController>();
             j.waitForVisible("imageTile_1");
             j.waitForVisible("imageTile_2");
         }},
    });
}

} // namespace vesmar::test
