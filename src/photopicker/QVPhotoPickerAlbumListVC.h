/*
 * Declares the album list screen and the interface through which it hands back a choice. The owner
 * sets the manager, the delegate and the push flag before the view loads; the screen is its own
 * table data source and delegate.
 */
#pragma once

#include "model/QVAlbumItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>

class QVPhotoPickerManager;

// Implemented by the screen that wants the chosen album; the call comes before the list is popped.
class QVPhotoPickerAlbumListDelegate {
public:
    virtual ~QVPhotoPickerAlbumListDelegate() = default;
    virtual void didAlbumListSelectAlbum(const std::shared_ptr<QVAlbumItem> &album) = 0;
};

// The list of albums the manager gathered, pushed over the grid; a row hands its album
// back to the grid and returns to it.
class QVPhotoPickerAlbumListVC : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVPhotoPickerAlbumListVC(QObject *parent = nullptr);

    std::shared_ptr<QVPhotoPickerManager> manager() const { return m_manager; }
    // Takes effect when the view loads; a manager set later does not refill the rows.
    void setManager(const std::shared_ptr<QVPhotoPickerManager> &m) { m_manager = m; }
    bool isPush() const { return m_isPush; }
    // Decides what cancel does: true pops two screens back, false dismisses.
    void setIsPush(bool v) { m_isPush = v; }
    QVPhotoPickerAlbumListDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPhotoPickerAlbumListDelegate *d) { m_delegate = d; }
    platform::TableView *tableView();
    QList<std::shared_ptr<QVAlbumItem>> albumItemArray() const { return m_albumItemArray; }

    void viewDidLoad() override;
    void cancelClick();

    int numberOfRowsInSection(platform::TableView *tv, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tv, const platform::IndexPath &ip) override;
    std::optional<double> heightForRow(platform::TableView *tv, const platform::IndexPath &ip) override;
    void didSelectRow(platform::TableView *tv, const platform::IndexPath &ip) override;

private:
    std::shared_ptr<QVPhotoPickerManager> m_manager;
    bool m_isPush = false;
    // Not owned, so it must outlive this screen or be set back to null.
    QVPhotoPickerAlbumListDelegate *m_delegate = nullptr;
    QPointer<platform::TableView> m_tableView;
    // The copy taken in viewDidLoad; row indexes refer to it.
    QList<std::shared_ptr<QVAlbumItem>> m_albumItemArray;
};
