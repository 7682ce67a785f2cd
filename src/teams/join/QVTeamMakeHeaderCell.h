/*
 * Declares a reusable collection cell that is built once and then filled through configCell for
 * each item it shows.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

class QVBaseBallItem;

// One sport chip of the teams tab: a pill, green with white text while selected.
class QVTeamMakeHeaderCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    // Being inline, the id has one definition however many sources include the header, and it is
    // the constructor's default.
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamMakeHeaderCell");
    explicit QVTeamMakeHeaderCell(const QString &reuseIdentifier = kReuseIdentifier,
                                  QWidget *parent = nullptr);

    void configCell(const std::shared_ptr<QVBaseBallItem> &item);

    platform::View *contaienrView() const { return m_contaienrView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    void layoutSubviews() override;

private:
    // Becomes null when the view is destroyed.
    QPointer<platform::View> m_contaienrView;
    QPointer<platform::Label> m_titleLabel;
};
