/*
 * Builds and places a detail page's table, styles its rows as blocks and shows the placeholder for
 * a failed load. makeTable only creates and styles the table; placeTable then ties its size to
 * root, shows it and puts it at the bottom of the stack. showRetry works on root too, so its
 * placeholder covers the table.
 */
#include "ui/list/QVOrderDetailPage.h"

#include "platform/Screen.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QPointer>
#include <QUrl>

namespace QVOrderDetailPage {

platform::TableView *makeTable(platform::View *root, platform::TableView::Style style)
{
    auto *table = new platform::TableView(style, root);
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setSeparatorsHidden(true);
    table->setEstimatedRowHeight(60);
    table->setRowHeight(platform::TableView::AutomaticDimension);
    auto *footer = new platform::View;
    footer->resize(0, 0);
    table->setTableFooterView(footer);
    table->setContentInset(QMarginsF(0, 0, 0, 10));
    return table;
}

void placeTable(platform::View *root, platform::TableView *table)
{
    // The handler belongs to root and can outlive the table, so it holds a guarded pointer and
    // skips a destroyed table.
    QPointer<platform::TableView> guard(table);
    root->setLayoutHandler([guard](platform::View *v) {
        if (guard)
            guard->setGeometry(v->rect());
    });
    table->setGeometry(root->rect());
    table->show();
    // A placeholder shown later lies over the table.
    table->lower();
}

void showAsBlock(platform::TableViewCell *cell)
{
    cell->setBackgroundColor(Theme::commonBackgroundColor());
    platform::View *content = cell->contentView();
    content->setBackgroundColor(Qt::white);
    content->setCornerRadius(10);
    content->setClipsToBounds(true);
    content->setBorderColor(Qt::transparent);
}

void showRetry(platform::View *root, const QString &msg, std::function<void()> retry)
{
    // The message as the placeholder's title; an empty one keeps "暂无网络".
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        root, QVPlaceholderTypeNoNetwork, msg, [root, retry = std::move(retry)] {
            // Removed before the retry: a retry that fails at once may put up a new placeholder,
            // which a later removal would take away.
            UIViewQVPlaceholderView::wp_removePlaceholderView(root);
            retry();
        });
}

} // namespace QVOrderDetailPage
