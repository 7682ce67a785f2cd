/*
 * Keeps a transparent cover the size of its parent and stops mouse and wheel input there from
 * reaching the parent. Joining a parent triggers didMoveToSuperview, which sizes the cover and
 * starts watching the parent for resizes. Placement is a separate step: prepareForReuse empties
 * the content view and switches layout off, then the new view and insets are set, and
 * setupConstraints switches layout on again.
 */
#include "ui/WPPlaceholderContainer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

WPPlaceholderContainer::WPPlaceholderContainer(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("WPPlaceholderContainer"));
}

WPPlaceholderContainer::~WPPlaceholderContainer() = default;

platform::View *WPPlaceholderContainer::contentView()
{
    if (!m_contentView) {
        m_contentView = new platform::View(this);
        m_contentView->setObjectName(QStringLiteral("contentView"));
        m_contentView->setAlpha(0);
        // Transparent views would pass touches to the container anyway; keep them here.
        m_contentView->setUserInteractionEnabled(true);
    }
    return m_contentView;
}

void WPPlaceholderContainer::setPlaceHolderView(QWidget *view)
{
    if (!view)
        return;
    // Setting the same view again must not delete it, so only a different predecessor is
    // discarded.
    if (m_placeHolderView && m_placeHolderView != view) {
        m_placeHolderView->hide();
        m_placeHolderView->setParent(nullptr);
        m_placeHolderView->deleteLater();
    }
    m_placeHolderView = view;
    contentView()->addSubview(view);
}

void WPPlaceholderContainer::setWp_containerTapHandle(std::function<void()> handler)
{
    m_tapHandle = std::move(handler);
}

void WPPlaceholderContainer::wp_placeholderContainerTaped()
{
    if (m_tapHandle) {
        // The handler runs from a copy because it may show another placeholder, which replaces
        // m_tapHandle during the call.
        auto handler = m_tapHandle;
        handler();
    }
}

void WPPlaceholderContainer::prepareForReuse()
{
    if (m_contentView) {
        const auto kids = m_contentView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *kid : kids) {
            kid->hide();
            kid->setParent(nullptr);
            kid->deleteLater();
        }
    }
    m_placeHolderView = nullptr;
    // Until setupConstraints runs again, layoutSubviews does nothing. The insets and the tap
    // handler survive this reset.
    m_constraintsActive = false;
}

void WPPlaceholderContainer::setupConstraints()
{
    m_constraintsActive = true;
    layoutSubviews();
}

void WPPlaceholderContainer::layoutSubviews()
{
    if (!m_constraintsActive || !m_contentView)
        return;
    const QMarginsF &m = m_contentEdgeInsets;
    m_contentView->setFrame(
        QRectF(m.left(), m.top(), width() - m.left() - m.right(), height() - m.top() - m.bottom()));
    if (m_placeHolderView) {
        // A plain widget without a layout has an invalid size hint, so its current size is used.
        // In a 300 by 600 cover with a top inset of 100, the content is 300 by 500 and a 200 by
        // 100 placeholder lands at (50, 200) inside it.
        const QSize s = m_placeHolderView->sizeHint().isValid() ? m_placeHolderView->sizeHint()
                                                                : m_placeHolderView->size();
        const QRect content = m_contentView->rect();
        m_placeHolderView->setGeometry((content.width() - s.width()) / 2, (content.height() - s.height()) / 2,
                                       s.width(), s.height());
    }
}

void WPPlaceholderContainer::didMoveToSuperview()
{
    QWidget *parent = parentWidget();
    // The old parent's filter goes before m_watched is overwritten; otherwise its resizes would
    // still be delivered here.
    if (m_watched && m_watched != parent)
        m_watched->removeEventFilter(this);
    m_watched = parent;
    if (!parent)
        return;
    // Qt hosts are often sized after the placeholder shows: keep covering the host.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    contentView()->setAlpha(1);
}

bool WPPlaceholderContainer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_watched && e->type() == QEvent::Resize && parentWidget() == m_watched)
        setGeometry(m_watched->rect());
    // The event is passed on, so the parent still handles its own resize.
    return platform::View::eventFilter(watched, e);
}

bool WPPlaceholderContainer::event(QEvent *e)
{
    // The base class handles the event first. ParentChange also arrives when the parent becomes
    // null, which ends the watching.
    const bool result = platform::View::event(e);
    if (e->type() == QEvent::ParentChange)
        didMoveToSuperview();
    return result;
}

void WPPlaceholderContainer::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    // An unaccepted mouse event would travel on to the parent widget.
    e->accept();
}

void WPPlaceholderContainer::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    const bool tapped =
        m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Cleared before the handler runs, so one press gives at most one tap. A release outside the
    // cover counts as none.
    m_pressed = false;
    if (tapped && m_tapHandle)
        wp_placeholderContainerTaped();
}

void WPPlaceholderContainer::wheelEvent(QWheelEvent *e)
{
    e->accept();
}
