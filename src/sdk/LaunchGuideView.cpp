/*
 * Shows a row of picture pages in a paging scroll view, with a page indicator and an enter button
 * above it. Scrolling, jumps from code and a new button go through one page-change step, which
 * loads the pages in view, moves the indicator and shows the button on the last page. Layout puts
 * page i at i times the width, and loading counts on the same positions and on child order to pair
 * pages with names.
 */
#include "sdk/LaunchGuideView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

LaunchGuideView::LaunchGuideView(const QRect &frame, const QStringList &imageNames,
                                 const QStringList &backgroundNames, QWidget *parent)
    : platform::View(parent), m_names(imageNames)
{
    Q_UNUSED(backgroundNames);
    setObjectName(QStringLiteral("launchGuideView"));
    setBackgroundColor(Qt::white);
    setGeometry(frame);
    m_scroll = new platform::ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("launchGuideScroll"));
    m_scroll->setPagingEnabled(true);
    m_scroll->setBounces(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    // Pages get their full-screen pictures only when they come into view: each one is
    // several megabytes at the screen's scale.
    for (int i = 0; i < m_names.size(); ++i) {
        auto *page = new platform::ImageView(m_scroll->contentView());
        page->setObjectName(QStringLiteral("launchGuidePage%1").arg(i + 1));
        page->setContentMode(platform::ContentMode::ScaleAspectFill);
    }
    m_pageControl = new platform::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("launchGuidePageControl"));
    m_pageControl->setNumberOfPages(int(m_names.size()));
    // Set after the page control exists, because pageChanged writes to it.
    m_scroll->setDidScrollHandler([this](platform::ScrollView *) { pageChanged(); });
    layoutSubviews();
}

void LaunchGuideView::setPageControlFrame(const QRect &frame)
{
    m_pageControlFrame = frame;
    layoutSubviews();
}

void LaunchGuideView::setEnterButton(QWidget *button)
{
    m_enter = button;
    // Reparenting hides a widget in Qt, so the pageChanged call below must decide its visibility
    // anew. The button must not be null.
    button->setParent(this);
    if (auto *b = qobject_cast<platform::Button *>(button))
        b->setClickedHandler([this] { enter(); });
    pageChanged();
}

int LaunchGuideView::currentPage() const
{
    return m_scroll->currentPage();
}

void LaunchGuideView::scrollToPage(int page)
{
    // With three pages, 7 becomes 2. With none, the inner max keeps the upper bound at 0, as clamp
    // needs bounds in order.
    m_scroll->setCurrentPage(std::clamp(page, 0, std::max(0, pageCount() - 1)));
    pageChanged();
}

void LaunchGuideView::enter()
{
    // Runs a copy, so a callback that replaces the action or deletes the guide doesn't destroy the
    // function it is running in.
    if (auto fn = m_enterAction)
        fn();
}

void LaunchGuideView::loadVisiblePages()
{
    const QList<QWidget *> pages =
        m_scroll->contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const double left = m_scroll->contentOffset().x();
    for (int i = 0; i < pages.size() && i < m_names.size(); ++i) {
        auto *page = static_cast<platform::ImageView *>(pages[i]);
        const double x = double(i) * std::max(1, width());
        // A full-screen picture at twice the screen's size, kept for the app's life, was
        // several megabytes for a page seen once.
        if (page->image().isNull() && x < left + width() && x + width() > left)
            page->setImage(platform::Image::drawn(m_names[i], page->size(), page->devicePixelRatioF()));
    }
}

void LaunchGuideView::pageChanged()
{
    loadVisiblePages();
    m_pageControl->setCurrentPage(currentPage());
    if (m_enter)
        m_enter->setVisible(currentPage() == pageCount() - 1);
}

void LaunchGuideView::layoutSubviews()
{
    platform::View::layoutSubviews();
    if (!m_scroll)
        return;
    m_scroll->setGeometry(rect());
    const QList<QWidget *> pages =
        m_scroll->contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setGeometry(i * width(), 0, width(), height());
    m_scroll->setContentSize(QSizeF(width() * double(pages.size()), height()));
    // Must follow the geometry above: pictures are drawn at their page's current size.
    loadVisiblePages();
    if (!m_pageControlFrame.isNull())
        m_pageControl->setGeometry(m_pageControlFrame);
    m_pageControl->raise();
    if (m_enter)
        m_enter->raise();
}
