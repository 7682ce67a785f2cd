/*
 * Declares the cell that draws one slot, as handed to it by the column that owns it. The column
 * passes the shared grid settings first and the slot second. setConfig only stores the pointer, so
 * it changes nothing on screen by itself.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

class QVCourtSelectConfig;
class QVCourtSelectItem;

// One slot of a court column, coloured by its state.
class QVCourtSelectItemCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVCourtSelectItemCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setConfig(const std::shared_ptr<QVCourtSelectConfig> &config) { m_config = config; }
    void configItemCell(const std::shared_ptr<QVCourtSelectItem> &item);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *typeIconView() const { return m_typeIconView; }
    platform::ImageView *placeholderImageView() const { return m_placeholderImageView; }
    void layoutSubviews() override;

private:
    std::shared_ptr<QVCourtSelectConfig> m_config;
    // QPointer becomes null when Qt deletes the widget, so the getters may return null but never a
    // dangling pointer.
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::ImageView> m_typeIconView;
    QPointer<platform::ImageView> m_placeholderImageView;
    double m_fontSize = -1;
};
