#pragma once

#include "ui/QVPlaceholderView.h"

#include <QMarginsF>
#include <QString>
#include <functional>

class QWidget;
class WPPlaceholderContainer;

// UIView(QVPlaceholderView): covers a host view with a placeholder (loading, empty,
// failed) and takes it away again. One container per host, reused by every later
// placeholder. Showing and removing always run on the main thread: from another thread
// they are queued there, in call order. While a placeholder shows on a scroll view
// (platform::ScrollView or a Qt scroll area) it covers the visible area and the view
// does not scroll.
//
// The standard placeholder's retry handler runs only from its button ("刷新列表",
// "重新加载"); a tap elsewhere does nothing.
namespace UIViewQVPlaceholderView {

void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QString &title,
                                    const QMarginsF &edgeInset, std::function<void()> tapHandle);
void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QString &title,
                                    std::function<void()> tapHandle);
void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, std::function<void()> tapHandle);
void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QMarginsF &edgeInset,
                                    std::function<void()> tapHandle);
// Shows any view as the placeholder; tapHandle runs on a tap anywhere on the cover.
// Nothing happens for a null view.
void wp_showCustomPlaceholderView(QWidget *view, QWidget *customView, const QMarginsF &edgeInset,
                                  std::function<void()> tapHandle);
void wp_showCustomPlaceholderView(QWidget *view, QWidget *customView, std::function<void()> tapHandle);
void wp_removePlaceholderView(QWidget *view);

// The host's container while a placeholder shows, else null.
WPPlaceholderContainer *wp_placeholderContainer(QWidget *view);

} // namespace UIViewQVPlaceholderView
