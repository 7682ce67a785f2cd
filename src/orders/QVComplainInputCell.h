/*
 * Declares a table cell whose owner learns of typed text through a callback and can reach the
 * title and the text view directly.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <QPointer>
#include <functional>

// The complaint's reason: a title over a framed text view of at most 2000 characters.
class QVComplainInputCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVComplainInputCell");
    static constexpr int kMaxLength = 2000;

    explicit QVComplainInputCell(QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::TextView *textView() const { return m_textView; }
    // Empty until the owner sets it, and tested before each call. It receives the full text, so
    // the owner can simply replace its stored copy.
    std::function<void(const QString &text)> didInputCellTextChangedBlock;

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void textChanged();

    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_frameView;
    QPointer<platform::TextView> m_textView;
};
