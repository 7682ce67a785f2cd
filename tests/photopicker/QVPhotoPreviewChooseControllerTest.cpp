#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using namespace vesmar::test;

namespace {

QList<std::shared_ptr<QVPhotoItem>> photos(int n)
{
    QList<std::shared_ptr<QVPhotoItem>> out;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<QVPhotoItem>();
        p->setNetworkPhotoUrl(QUrl(QStringLiteral("http://127.0.0.1:1/p%1.png").arg(i)));
        p->setImageSize(QSizeF(375, 375));
        p->setType(QVPhotoItem::kTypeNetwork);
        out << p;
    }
    return out;
}

TEST(QVPhotoPreviewChooseControllerTest, PagesSidewaysTitledPositionOfCount)
{
    const struct {
        bool disableDelete;
        bool deleteOffered;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        platform::Window window;
        auto *nav = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto *viewer = new QVPhotoPreviewChooseController;
        viewer->setModelArray(photos(3));
        viewer->setCurrentModelIndex(1);
        viewer->setDisableDelete(c.disableDelete);
        nav->pushViewController(viewer, false);
        pumpEvents();
        EXPECT_EQ(viewer->title(), QStringLiteral("2/3"));
        EXPECT_EQ(viewer->deleteItem() != nullptr, c.deleteOffered);
        platform::ScrollView *pages = viewer->pageScrollView();
        EXPECT_EQ(pages->contentOffset().x(), 375);
        auto *second =
            pages->contentView()->findChild<platform::ImageView *>(QStringLiteral("photoPreviewImage_1"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->imageURL(), QUrl(QStringLiteral("http://127.0.0.1:1/p1.png")));
        EXPECT_EQ(second->geometry().width(), 375);

        pages->setContentOffset(QPointF(750, 0));
        viewer->scrollViewDidEndDragging(pages, false);
        EXPECT_EQ(viewer->title(), QStringLiteral("3/3"));
    }
}

} // namespace
