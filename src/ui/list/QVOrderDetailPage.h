#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the court order, team order and team detail pages share: the page's table on the
// grey background and the failure placeholder that loads again when tapped.
namespace QVOrderDetailPage {

// The "listTableView": grey, no separators, rows sized by their content, no footer and a
// 10-point inset below the last section.
platform::TableView *makeTable(platform::View *root, platform::TableView::Style style);

// Fills root with the table as root changes size, shown and under anything shown later.
void placeTable(platform::View *root, platform::TableView *table);

// A row shown as a white block with rounded corners on the page's grey.
void showAsBlock(platform::TableViewCell *cell);

// The no-network placeholder with msg as its title; a tap takes it away and calls retry.
void showRetry(platform::View *root, const QString &msg, std::function<void()> retry);

} // namespace QVOrderDetailPage
