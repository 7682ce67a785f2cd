/*
 * Declares the description row, which has two states and moves only from closed to opened.
 * configText fills it, and a tap on the button opens it and then calls clickExpandBlock so that
 * the owner can refresh the row's height.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <functional>

// "活动描述：" with the description on one line and "查看", which opens it in full for good.
class QVTeamMakeDetailTextCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamMakeDetailTextCell");
    explicit QVTeamMakeDetailTextCell(const QString &reuseIdentifier = kReuseIdentifier,
                                      QWidget *parent = nullptr);

    void configText(const QString &text);
    void clickExpandBtn();
    bool isExpanded() const { return m_expanded; }
    // Called after the row has switched to its opened state; it may be left unset.
    std::function<void()> clickExpandBlock;

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *contentLabel() const { return m_contentLabel; }
    platform::Button *expandBtn() const { return m_expandBtn; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    // Shared by fittingHeight and layoutSubviews, so that the two agree.
    double contentHeight(double width) const;
    QPointer<platform::Label> m_titleLabel, m_contentLabel;
    QPointer<platform::Button> m_expandBtn;
    bool m_expanded = false;
};
