#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVCourtSelectItem;

// The chip of one chosen slot: the court on green, its time, and a close button unless
// deletion is off (the confirmation header shows chips without it).
class QVCourtSelectBottomCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVCourtSelectBottomCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVCourtSelectItem> &item);
    std::shared_ptr<QVCourtSelectItem> item() const { return m_item; }
    bool disableDelete() const { return m_disableDelete; }
    void setDisableDelete(bool disable);
    int layoutCount() const { return m_layoutCount; }

    std::function<void(const std::shared_ptr<QVCourtSelectItem> &)> deleteOneCourtBlock;

    platform::ImageView *nameContainerView() const { return m_nameContainerView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::View *lineView() const { return m_lineView; }
    platform::Button *closeBtn() const { return m_closeBtn; }

    // The chip's width for that court name in a bar of the screen's width.
    static double widthForPlaceName(const QString &placeName);
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::shared_ptr<QVCourtSelectItem> m_item;
    bool m_disableDelete = false;
    int m_layoutCount = 0;
    QPointer<platform::ImageView> m_nameContainerView;
    QPointer<platform::View> m_nameBlock;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::View> m_lineView;
    QPointer<platform::Button> m_closeBtn;
};
