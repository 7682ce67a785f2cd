/*
 * Declares a two-button bar that is constructed empty and gets its buttons and actions from a
 * separate setup call.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <functional>

// The bar under a drop-down: "重置" over the left half, "确定" over the right.
class QVFilterBottomView : public platform::View {
    Q_OBJECT
public:
    explicit QVFilterBottomView(QWidget *parent = nullptr);

    void initBottomViewWithTarget(std::function<void()> resetAction, std::function<void()> confirmAction);
    void refreshViewLayoutWithFrame(const QRectF &frame);

    platform::Button *resetButton() const { return m_resetButton; }
    QVGradientButton *confirmButton() const { return m_confirmButton; }
    platform::View *lineView() const { return m_lineView; }

private:
    // Null until initBottomViewWithTarget runs, and null again once the child is destroyed; the
    // accessors return them as they stand.
    QPointer<platform::Button> m_resetButton;
    QPointer<QVGradientButton> m_confirmButton;
    QPointer<platform::View> m_lineView;
};
