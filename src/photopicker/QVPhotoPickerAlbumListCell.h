/*
 * Declares the album row, which holds on to both the album it shows and the id of its cover
 * request. A table that reuses rows calls cancelRequest and then configAlbumListCell, since
 * configuring overwrites the id.
 */
#pragma once

#include "model/QVAlbumItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of the album list: cover, "name(count)" and an indicator.
class QVPhotoPickerAlbumListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVPhotoPickerAlbumListCell");

    explicit QVPhotoPickerAlbumListCell(const QString &reuseIdentifier = kReuseIdentifier,
                                        QWidget *parent = nullptr);
    ~QVPhotoPickerAlbumListCell() override;

    platform::ImageView *thumbView() const { return m_thumbView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *indicatorView() const { return m_indicatorView; }
    // The album set last; a cover that arrives for a different one is dropped.
    std::shared_ptr<QVAlbumItem> item() const { return m_item; }
    qint32 requestID() const { return m_requestID; }

    void configAlbumListCell(const std::shared_ptr<QVAlbumItem> &item);
    void cancelRequest();
    void layoutSubviews() override;

private:
    platform::ImageView *m_thumbView;
    platform::Label *m_titleLabel;
    platform::ImageView *m_indicatorView;
    std::shared_ptr<QVAlbumItem> m_item;
    // 0 before the first request, -1 after a cancel, otherwise the id the helper returned.
    qint32 m_requestID = 0;
};
