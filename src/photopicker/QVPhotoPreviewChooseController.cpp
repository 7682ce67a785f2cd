#include "photopicker/QVPhotoPreviewChooseController.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

QVPhotoPreviewChooseController::QVPhotoPreviewChooseController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVPhotoPreviewChooseController::viewDidLoad()
{
    platform::View *root = view();
    root->setBackgroundColor(Qt::black);
    m_pages = new platform::ScrollView(root);
    m_pages->setObjectName(QStringLiteral("photoPreviewPages"));
    m_pages->setPagingEnabled(true);
    m_pages->setShowsHorizontalScrollIndicator(false);
    m_pages->setDelegate(this);
    for (int i = 0; i < m_modelArray.size(); ++i) {
        auto *image = new platform::ImageView(m_pages->contentView());
        image->setObjectName(QStringLiteral("photoPreviewImage_%1").arg(i));
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        showItem(image, m_modelArray[i]);
    }
    root->setLayoutHandler([this](platform::View *v) {
        m_layingOut = true;
        m_pages->setGeometry(v->rect());
        const int w = v->width(), h = v->height();
        m_pages->setContentSize(QSizeF(double(w) * m_modelArray.size(), h));
        for (int i = 0; i < m_modelArray.size(); ++i) {
            auto *image = m_pages->contentView()->findChild<platform::ImageView *>(
                QStringLiteral("photoPreviewImage_%1").arg(i), Qt::FindDirectChildrenOnly);
            if (!image)
                continue;
            // A remote picture is given as a square of the screen's width.
            const QSizeF size = m_modelArray[i] && !m_modelArray[i]->imageSize().isEmpty()
                                    ? m_modelArray[i]->imageSize().scaled(QSizeF(w, h), Qt::KeepAspectRatio)
                                    : QSizeF(w, w);
            image->setGeometry(int(i * w + (w - size.width()) / 2), int((h - size.height()) / 2),
                               int(size.width()), int(size.height()));
        }
        if (m_shown >= 0)
            m_pages->setContentOffset(QPointF(double(m_shown) * w, 0));
        m_layingOut = false;
    });
    if (!m_disableDelete) {
        m_deleteItem = new platform::BarButtonItem(
            QStringLiteral("删除"), [this] { askDeleteCurrent(); }, this);
        navigationItem()->setRightBarButtonItem(m_deleteItem);
    }
    showPage(std::clamp<int>(m_currentModelIndex, 0, std::max<int>(0, int(m_modelArray.size()) - 1)));
}

void QVPhotoPreviewChooseController::showItem(platform::ImageView *image,
                                              const std::shared_ptr<QVPhotoItem> &item)
{
    if (!item)
        return;
    if (item->networkPhotoUrl().isValid() && !item->networkPhotoUrl().isEmpty()) {
        image->setImageWithURL(item->networkPhotoUrl());
        return;
    }
    QImage picture = item->previewPhoto();
    if (picture.isNull() && !item->filepath().isEmpty())
        picture.load(item->filepath());
    image->setImage(QPixmap::fromImage(picture));
}

void QVPhotoPreviewChooseController::askDeleteCurrent()
{
    if (m_disableDelete || m_shown < 0 || m_shown >= m_modelArray.size())
        return;
    auto *alert = platform::AlertController::alertControllerWithTitle(
        QStringLiteral("要删除这张照片吗？"), QString(), platform::AlertController::Style::Alert);
    alert->setObjectName(QStringLiteral("photoPreviewDeleteAlert"));
    QPointer<QVPhotoPreviewChooseController> self(this);
    alert->addAction(platform::AlertAction::actionWithTitle(
        QStringLiteral("删除"), platform::AlertAction::Style::Destructive, [self](platform::AlertAction *) {
            if (self)
                self->deleteCurrent();
        }));
    alert->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel));
    presentViewController(alert, true);
}

void QVPhotoPreviewChooseController::showPage(int index)
{
    if (m_modelArray.isEmpty())
        index = 0;
    m_shown = index;
    m_currentModelIndex = index;
    if (m_pages && m_pages->width() > 0 && m_pages->contentOffset().x() != double(index) * m_pages->width())
        m_pages->setContentOffset(QPointF(double(index) * m_pages->width(), 0));
    updateTitle();
}

void QVPhotoPreviewChooseController::updateTitle()
{
    // "%d/%zd": the position from 1, then the count.
    setTitle(QStringLiteral("%1/%2").arg(m_modelArray.isEmpty() ? 0 : m_shown + 1).arg(m_modelArray.size()));
}

void QVPhotoPreviewChooseController::deleteCurrent()
{
    if (m_disableDelete || m_shown < 0 || m_shown >= m_modelArray.size())
        return;
    const int index = m_shown;
    if (m_didPreviewChooseCtlDeleteBlock)
        m_didPreviewChooseCtlDeleteBlock(index);
    m_modelArray.removeAt(m_shown);
    delete m_pages->contentView()->findChild<platform::ImageView *>(
        QStringLiteral("photoPreviewImage_%1").arg(m_shown));
    // Renumber the pages that follow.
    for (int i = m_shown; i < m_modelArray.size(); ++i)
        if (auto *image = m_pages->contentView()->findChild<platform::ImageView *>(
                QStringLiteral("photoPreviewImage_%1").arg(i + 1), Qt::FindDirectChildrenOnly))
            image->setObjectName(QStringLiteral("photoPreviewImage_%1").arg(i));
    showPage(std::min<int>(m_shown, std::max<int>(0, int(m_modelArray.size()) - 1)));
    view()->layoutSubviews();
    if (m_modelArray.isEmpty() && navigationController())
        navigationController()->popViewController(true);
}

void QVPhotoPreviewChooseController::scrollViewDidEndDragging(platform::ScrollView *scrollView, bool)
{
    showPage(std::clamp(scrollView->currentPage(), 0, std::max<int>(0, int(m_modelArray.size()) - 1)));
}

void QVPhotoPreviewChooseController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    scrollViewDidEndDragging(scrollView, false);
}
