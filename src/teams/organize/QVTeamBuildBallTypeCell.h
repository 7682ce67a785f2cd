/*
 * Declares the table row for the shuttlecock supply choice; the form sets it with configIsFree and
 * hears back through clickFreeChooseBlock.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <QPointer>
#include <functional>

// Who brings the shuttlecocks: "自备" (NO) or "免费提供" (YES); locked while a team that
// already provides them is edited.
class QVTeamBuildBallTypeCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildBallTypeCell");
    explicit QVTeamBuildBallTypeCell(QWidget *parent = nullptr);

    platform::Button *unFreeBtn() const { return m_unFreeBtn; }
    platform::Button *freeBtn() const { return m_freeBtn; }
    // Runs on each tap, even on the button already chosen; configIsFree does not call it.
    std::function<void(bool isFree)> clickFreeChooseBlock;

    // Call this each time the row is dequeued, since a reused row keeps the marks and the lock it
    // had before.
    void configIsFree(bool isFree, bool isEditTeam, bool enableChange);
    static double buttonWidth(double screenWidth);

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void choose(bool isFree);
    platform::Label *m_titleLabel = nullptr;
    QPointer<platform::Button> m_unFreeBtn;
    QPointer<platform::Button> m_freeBtn;
};
