/*
 * Shows the manager's albums in a table and reports the chosen one to the delegate before going
 * back. The manager has to be set before the view loads, because viewDidLoad copies its album list
 * once and the row methods read that copy. Cancel leaves the picker altogether instead of
 * returning one screen.
 */
#include "photopicker/QVPhotoPickerAlbumListVC.h"

#include "photopicker/QVPhotoPickerAlbumListCell.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "ui/UIColorTheme.h"

QVPhotoPickerAlbumListVC::QVPhotoPickerAlbumListVC(QObject *parent) : platform::ViewController(parent)
{
    setObjectName(QStringLiteral("QVPhotoPickerAlbumListVC"));
}

// Built on first use and kept in a QPointer, so a table that has been destroyed is built anew on
// the next call instead of being reached through a dangling pointer.
platform::TableView *QVPhotoPickerAlbumListVC::tableView()
{
    if (!m_tableView) {
        m_tableView = new platform::TableView(platform::TableView::Style::Plain);
        m_tableView->setObjectName(QStringLiteral("tableView"));
        m_tableView->setBackgroundColor(Qt::white);
        m_tableView->setSeparatorColor(Theme::tableViewSeparatorColor());
        auto *footer = new platform::View;
        footer->setFixedHeight(0);
        m_tableView->setTableFooterView(footer);
        m_tableView->registerCell(QVPhotoPickerAlbumListCell::kReuseIdentifier,
                                  [] { return new QVPhotoPickerAlbumListCell; });
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    return m_tableView;
}

void QVPhotoPickerAlbumListVC::viewDidLoad()
{
    setTitle(QStringLiteral("相册"));
    navigationItem()->setTitle(QStringLiteral("相册"));
    auto *cancel = new platform::Button;
    cancel->setObjectName(QStringLiteral("albumCancelBtn"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleFont(platform::Font::systemFont(17));
    cancel->setTitleColor(Theme::buttonNormalBackgroundColor(), platform::ControlState::Normal);
    cancel->setTitleColor(Theme::buttonHighlightedBackgroundColor(), platform::ControlState::Highlighted);
    cancel->setTitleEdgeInsets(QMarginsF(-4, 0, 0, 0));
    cancel->setFixedSize(44, 44);
    cancel->setClickedHandler([this] { cancelClick(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(cancel, this));
    view()->addSubview(tableView());
    view()->setLayoutHandler([this](platform::View *v) { tableView()->setGeometry(v->rect()); });
    // Without a manager the list stays empty and the table shows no rows. The array is filled
    // before reloadData, which makes the table read it.
    if (m_manager)
        m_albumItemArray = m_manager->albums();
    tableView()->reloadData();
}

int QVPhotoPickerAlbumListVC::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_albumItemArray.size());
}

platform::TableViewCell *QVPhotoPickerAlbumListVC::cellForRow(platform::TableView *tv,
                                                              const platform::IndexPath &ip)
{
    auto *cell = qobject_cast<QVPhotoPickerAlbumListCell *>(
        tv->dequeueReusableCell(QVPhotoPickerAlbumListCell::kReuseIdentifier));
    if (!cell)
        cell = new QVPhotoPickerAlbumListCell;
    // Lines the separator up with the title, which starts at 16 + 64 + 20 = 100 in the cell.
    cell->setSeparatorInsetLeft(100);
    cell->cancelRequest(); // a reused row keeps its old cover until the new one arrives
    cell->configAlbumListCell(m_albumItemArray.value(ip.row));
    return cell;
}

std::optional<double> QVPhotoPickerAlbumListVC::heightForRow(platform::TableView *,
                                                             const platform::IndexPath &)
{
    // Leaves 8 above and below the 64 high thumbnail.
    return 80.0;
}

void QVPhotoPickerAlbumListVC::didSelectRow(platform::TableView *tv, const platform::IndexPath &ip)
{
    tv->deselectRow(ip, true);
    // value() gives a null pointer for a row outside the array, so the delegate is called with a
    // real album or not at all.
    const auto album = m_albumItemArray.value(ip.row);
    if (m_delegate && album)
        m_delegate->didAlbumListSelectAlbum(album);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// When pushed, goes back past both this list and the screen below it. With a stack of three the
// target is index 0, with four it is index 1; with fewer than three there is no such screen and
// nothing happens. When not pushed, or without a navigation controller, the whole controller is
// dismissed.
void QVPhotoPickerAlbumListVC::cancelClick()
{
    auto *nav = navigationController();
    if (!m_isPush || !nav) {
        dismissViewController(true);
        return;
    }
    const auto stack = nav->viewControllers();
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3], true);
}
