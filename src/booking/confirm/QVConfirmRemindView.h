#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>

// The venue's cancellation note above the pay button: one line while folded, all of it
// unfolded; the arrow button flips it.
class QVConfirmRemindView : public platform::View {
    Q_OBJECT
public:
    explicit QVConfirmRemindView(QWidget *parent = nullptr);

    void configText(const QString &text);
    void clickFoldBtn();
    bool isFolded() const { return m_isFolded; }
    // The height the note needs at this width.
    double heightForWidth(double width) const;

    std::function<void()> clickFoldBtnBlock;

    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::Button *foldBtn() const { return m_foldBtn; }
    void layoutSubviews() override;

private:
    bool m_isFolded = true;
    QPointer<platform::Label> m_infoLabel;
    QPointer<platform::Button> m_foldBtn;
};
