/*
 * Declares a reusable table cell that is filled by configItemCell and writes taps straight into
 * the entries it was given.
 */
#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A heading and a grid of choice buttons (house types, a "more" group). The buttons change
// the entries' selected flags themselves.
class QVFilterItemCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVFilterItemCell(const QString &reuseIdentifier = QStringLiteral("QVFilterItemCell"),
                              QWidget *parent = nullptr);

    void configItemCell(const QVMapMenuNameList &list, const QString &title,
                        const QVMapMenuDataItemPtr &dataItem);
    // Expects a button of the current grid: its tag is the index into the item list.
    void itemButtonClick(platform::Button *button);

    platform::Label *titleLabel() const { return m_titleLabel; }
    const QList<platform::Button *> &btnList() const { return m_btnList; }
    QVMapMenuDataItemPtr dataItem() const { return m_dataItem; }
    const QVMapMenuNameList &itemList() const { return m_itemList; }

    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    // Replaced on every configItemCell, so pointers taken from btnList must not be kept across it.
    QList<platform::Button *> m_btnList;
    QVMapMenuDataItemPtr m_dataItem;
    // The copied list holds pointers, so a selection reaches the caller's own entries.
    QVMapMenuNameList m_itemList;
};
