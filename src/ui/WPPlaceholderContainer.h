#pragma once

#include "platform/ui/View.h"

#include <QMarginsF>
#include <QPointer>
#include <functional>

// The clear cover laid over a host view that centres a placeholder in its content view
// (the container inset by contentEdgeInsets). It takes every touch over the host, so the
// content below cannot be used while a placeholder shows; a tap runs
// wp_containerTapHandle only when one is set.
class WPPlaceholderContainer : public platform::View {
    Q_OBJECT
public:
    explicit WPPlaceholderContainer(QWidget *parent = nullptr);
    ~WPPlaceholderContainer() override;

    // Made on first use: clear, alpha 0 until the container joins a host.
    platform::View *contentView();
    QWidget *placeHolderView() const { return m_placeHolderView; }
    // Takes the view into the content view, removing the previous one; null changes nothing.
    void setPlaceHolderView(QWidget *view);

    QMarginsF contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const QMarginsF &insets) { m_contentEdgeInsets = insets; }

    std::function<void()> wp_containerTapHandle() const { return m_tapHandle; }
    void setWp_containerTapHandle(std::function<void()> handler);
    bool isTapGestureEnabled() const { return bool(m_tapHandle); }
    void wp_placeholderContainerTaped();

    // Removes every subview of the content view and drops the placement rules.
    void prepareForReuse();
    // Content view inside the insets; the placeholder centred in it.
    void setupConstraints();
    void layoutSubviews() override;

    // Covers the parent's visible rectangle and shows the content (no animation).
    void didMoveToSuperview();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    platform::View *m_contentView = nullptr;
    QPointer<QWidget> m_placeHolderView;
    QPointer<QWidget> m_watched;
    QMarginsF m_contentEdgeInsets;
    bool m_constraintsActive = false;
    bool m_pressed = false;
    std::function<void()> m_tapHandle;
};
