#pragma once

#include "platform/ui/ScrollView.h"

#include <QObject>
#include <QPointer>
#include <functional>

// The list-refresh library's auto-loading footer: installed on a list, it runs its
// refreshing block once when the list is scrolled to its end, until the page ends the
// refreshing; in its no-more-data state it asks nothing.
class QVRefreshAutoFooter : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Refreshing, NoMoreData };

    QVRefreshAutoFooter(bool automaticallyRefresh, std::function<void()> refreshingBlock);

    bool automaticallyRefresh() const { return m_auto; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    platform::ScrollView *scrollView() const { return m_scrollView; }

    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

private:
    friend class QVRefreshAutoFooterHelper;
    void attach(platform::ScrollView *scrollView);
    void detach();

    bool m_auto = true;
    std::function<void()> m_block;
    State m_state = State::Idle;
    QPointer<platform::ScrollView> m_scrollView;
};

class QVRefreshAutoFooterHelper {
public:
    // A new footer, owned by the list it is installed on.
    static QVRefreshAutoFooter *qv_footerWithAutoRefresh(bool autoRefresh,
                                                         std::function<void()> refreshingBlock);
    // Installs the footer on the list (nullptr removes the one there); the old one goes.
    static void setFooter(platform::ScrollView *scrollView, QVRefreshAutoFooter *footer);
    static QVRefreshAutoFooter *footer(platform::ScrollView *scrollView);
};
