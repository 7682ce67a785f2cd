#pragma once

#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ListContainerView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// The category bar an order pager owns: five state titles with count badges over the
// list container. Counts that come in while the bar scrolls wait until the selection
// settles, so the badges do not jump under the finger.
class QVOrderCategoryPager {
public:
    static constexpr double kBarHeight = 47;
    static QStringList titles();

    // The bar, styled, its badges at zero; the owner sets the delegate and the selection.
    platform::CategoryTitleView *makeBar(platform::View *parent, const QString &objectName,
                                         const QStringList &titles);
    // The pale pill behind the selected title.
    void addIndicator();
    // Bar on top with only its bottom corners round, the container below.
    void layout(platform::View *v, platform::ListContainerView *container);

    void setCounts(const QList<int> &counts);
    // Every badge back to zero at once (another account).
    void clearCounts();
    // A selection settled: a count update held back while scrolling shows now.
    void finishSelection();
    void didScroll() { m_scrolling = true; }

    platform::CategoryTitleView *bar() const { return m_bar; }
    bool scrolling() const { return m_scrolling; }
    bool shouldReload() const { return m_shouldReload; }

    // The selected tab's page, when it was made.
    template <class Page> Page *selectedPage(const platform::ListContainerView *container) const
    {
        if (!container || !m_bar)
            return nullptr;
        return dynamic_cast<Page *>(container->list(m_bar->selectedIndex()));
    }
    // Every page made so far.
    template <class Page, class Fn>
    static void forEachPage(const platform::ListContainerView *container, Fn fn)
    {
        for (const auto &entry : container->validListDict())
            if (auto *page = dynamic_cast<Page *>(entry.second))
                fn(page);
    }

private:
    QPointer<platform::CategoryTitleView> m_bar;
    bool m_scrolling = false;
    bool m_shouldReload = false;
};
