/*
 * Builds a preview page for pictures given by URL, wrapping each in a network item and turning
 * deletion off. The page is created without a parent, so the caller takes it over.
 */
#include "photopicker/PictureViewer.h"

#include "model/QVPhotoItem.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Screen.h"

#include <QUrl>

namespace PictureViewer {

QVPhotoPreviewChooseController *make(const QStringList &urls, int index)
{
    QList<std::shared_ptr<QVPhotoItem>> items;
    for (const QString &url : urls) {
        auto item = std::make_shared<QVPhotoItem>();
        item->setType(QVPhotoItem::kTypeNetwork);
        item->setNetworkPhotoUrl(QUrl(url));
        // A square as wide as the screen stands in for the picture's size, which the URL alone
        // doesn't tell.
        item->setImageSize(QSizeF(platform::Screen::width(), platform::Screen::width()));
        items << item;
    }
    auto *viewer = new QVPhotoPreviewChooseController;
    viewer->setModelArray(items);
    viewer->setCurrentModelIndex(index);
    viewer->setDisableDelete(true);
    return viewer;
}

} // namespace PictureViewer
