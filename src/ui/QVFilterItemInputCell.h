/*
 * Declares a table cell that is its own text-field delegate, so both typed prices and preset taps
 * arrive here and are written to the shared data item or the presets.
 */
#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/QVTextField.h"

#include <QPointer>

// The price row: a typed minimum and maximum over a grid of preset ranges. A typed range
// and a preset never stand together.
class QVFilterItemInputCell : public platform::TableViewCell, public QVTextFieldDelegate {
    Q_OBJECT
public:
    explicit QVFilterItemInputCell(const QString &reuseIdentifier = QStringLiteral("QVFilterItemInputCell"),
                                   QWidget *parent = nullptr);

    void configInputCell(const QVMapMenuDataItem::List<QVMapPriceRangeItem> &list,
                         const QVMapMenuDataItemPtr &dataItem);
    // Clears the typed range first in both modes, then selects or toggles by the button's tag.
    void itemButtonClick(platform::Button *button);

    // Runs when editing starts in either field and unselects the buttons and the presets behind
    // them.
    void qv_textFieldDidBeginEditing(QVTextField *field) override;
    void qv_textFieldTextChange(QVTextField *field) override;

    platform::View *inputContainerView() const { return m_inputContainerView; }
    QVTextField *minTextField() const { return m_minTextField; }
    QVTextField *maxTextField() const { return m_maxTextField; }
    const QList<platform::Button *> &btnList() const { return m_btnList; }
    QVMapMenuDataItemPtr dataItem() const { return m_dataItem; }

    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_inputContainerView;
    QPointer<QVTextField> m_minTextField;
    QPointer<QVTextField> m_maxTextField;
    QPointer<platform::View> m_minLine, m_maxLine;
    QPointer<platform::Label> m_toLabel;
    // Rebuilt by configInputCell; a button's index here equals its tag and its place in m_list.
    QList<platform::Button *> m_btnList;
    // May be null: then the fields start empty, typed text is not stored and presets toggle.
    QVMapMenuDataItemPtr m_dataItem;
    QVMapMenuDataItem::List<QVMapPriceRangeItem> m_list;
};
