#pragma once

#include "platform/ui/View.h"

#include <QStringList>
#include <functional>

namespace platform {
class PageControl;
class ScrollView;
} // namespace platform

// Stand-in for the launch-guide library: pages built from image names, swiped with
// paging, a page indicator and the app's enter button on the last page.
class LaunchGuideView : public platform::View {
    Q_OBJECT
public:
    LaunchGuideView(const QRect &frame, const QStringList &imageNames, const QStringList &backgroundNames,
                    QWidget *parent = nullptr);

    platform::PageControl *pageControl() const { return m_pageControl; }
    // The indicator's frame; the guide keeps it on top.
    void setPageControlFrame(const QRect &frame);
    // The button shows on the last page; the guide owns it.
    void setEnterButton(QWidget *button);
    QWidget *enterButton() const { return m_enter; }
    void setDidSelectedEnter(std::function<void()> fn) { m_enterAction = std::move(fn); }
    int pageCount() const { return int(m_names.size()); }
    int currentPage() const;
    void scrollToPage(int page);
    void enter();

    void layoutSubviews() override;

private:
    void pageChanged();
    void loadVisiblePages();
    QStringList m_names;
    platform::ScrollView *m_scroll = nullptr;
    platform::PageControl *m_pageControl = nullptr;
    QRect m_pageControlFrame;
    QWidget *m_enter = nullptr;
    std::function<void()> m_enterAction;
};
