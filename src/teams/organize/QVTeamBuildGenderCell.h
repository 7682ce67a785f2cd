/*
 * Declares a row offering three exclusive gender choices: configGender brings the form's value in,
 * and the block carries a tap out.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <QPointer>
#include <functional>

// The team's gender rule: "不限" 0, "限男士" 1, "限女士" 2.
class QVTeamBuildGenderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildGenderCell");
    explicit QVTeamBuildGenderCell(QWidget *parent = nullptr);

    platform::Button *otherBtn() const { return m_otherBtn; }
    platform::Button *boyBtn() const { return m_boyBtn; }
    platform::Button *girlBtn() const { return m_girlBtn; }
    // Set it again whenever the cell is dequeued, since a reused cell keeps its old one. It may be
    // empty: a tap then still moves the selection.
    std::function<void(qint64 gender)> clickGenderChooseBlock;

    void configGender(uint gender);
    // Each button's width on a screen of width W.
    static double buttonWidth(double screenWidth);

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void choose(qint64 gender);
    platform::Label *m_titleLabel = nullptr;
    // Held weakly because the block can cause a reload during a tap, and choose checks for that
    // afterwards.
    QPointer<platform::Button> m_otherBtn;
    QPointer<platform::Button> m_boyBtn;
    QPointer<platform::Button> m_girlBtn;
};
