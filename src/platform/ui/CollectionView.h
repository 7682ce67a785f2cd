/*
 * Declares a grid view that gets its content through two interfaces: the data source supplies item
 * counts and cell objects, and the delegate may adjust sizes and spacing and hears about display
 * and selection. The view keeps one Section record of rectangles and supplementary widgets for
 * each section, plus a pool of cells. Replacing the data source or the delegate clears m_loaded
 * and requests a layout instead of rebuilding inside the setter. The raw interface pointers are
 * borrowed, so their owners have to keep them valid while they are set.
 */
#pragma once

#include "platform/ui/CellReusePool.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

class CollectionView;

// A cell of a collection view: add subviews to contentView().
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    // Stores the flag and schedules a repaint with update(). An override that changes the look
    // should still call this version, or isSelected() keeps the old value.
    virtual void setSelected(bool on)
    {
        m_selected = on;
        update();
    }
    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    QString m_reuseIdentifier;
    // Has no initializer here, so the constructor has to set it before contentView() is used.
    View *m_contentView;
    bool m_selected = false;
};

// The item count and the cell method are pure virtual, so a source must implement both; the
// section count and the supplementary views have defaults.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::optional<int> numberOfSections(CollectionView *cv)
    {
        Q_UNUSED(cv);
        return std::nullopt;
    }
    virtual int numberOfItemsInSection(CollectionView *cv, int section) = 0;
    virtual CollectionViewCell *cellForItem(CollectionView *cv, const IndexPath &indexPath) = 0;
    // kind: "header" or "footer"; a new view (owned by the collection) or nullptr.
    virtual QWidget *viewForSupplementaryElement(CollectionView *cv, const QString &kind, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(kind);
        Q_UNUSED(section);
        return nullptr;
    }
};

// Optional answers of the flow layout's delegate and selection reports.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // As with the other optional answers here, the default std::nullopt differs from a real zero:
    // QSizeF(0, 0) is an answered size, nullopt is no answer.
    virtual std::optional<QSizeF> sizeForItem(CollectionView *cv, const IndexPath &indexPath)
    {
        Q_UNUSED(cv);
        Q_UNUSED(indexPath);
        return std::nullopt;
    }
    virtual std::optional<QMarginsF> insetForSection(CollectionView *cv, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView *cv, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView *cv, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<QSizeF> referenceSizeForHeader(CollectionView *cv, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<QSizeF> referenceSizeForFooter(CollectionView *cv, int section)
    {
        Q_UNUSED(cv);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual void didSelectItem(CollectionView *cv, const IndexPath &indexPath)
    {
        Q_UNUSED(cv);
        Q_UNUSED(indexPath);
    }
    virtual void willDisplayCell(CollectionView *cv, CollectionViewCell *cell, const IndexPath &indexPath)
    {
        Q_UNUSED(cv);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    // The cell left the screen (scrolled away, reloaded or the data reloaded).
    virtual void didEndDisplayingCell(CollectionView *cv, CollectionViewCell *cell,
                                      const IndexPath &indexPath)
    {
        Q_UNUSED(cv);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
};

// A scrolling grid laid out by a flow layout; cells in view only, reused by identifier.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const CollectionViewFlowLayout &layout = {}, QWidget *parent = nullptr);

    // Returns a copy, so changing the result has no effect on the view until it is passed to
    // setLayout().
    CollectionViewFlowLayout layout() const { return m_layout; }
    void setLayout(const CollectionViewFlowLayout &layout);
    void setDataSource(CollectionViewDataSource *ds)
    {
        m_dataSource = ds;
        m_loaded = false;
        setNeedsLayout();
    }
    void setDelegate(CollectionViewDelegate *d)
    {
        m_delegate = d;
        // The scroll part is handed the same object, so both must be set together; otherwise
        // scroll reports and item reports could go to different delegates.
        ScrollView::setDelegate(d);
        m_loaded = false;
        setNeedsLayout();
    }
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    CollectionViewDelegate *delegate() const { return m_delegate; }

    void registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory);
    CollectionViewCell *dequeueReusableCell(const QString &identifier);
    CollectionViewCell *cellForItem(const IndexPath &indexPath) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    QRectF frameForItem(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF &contentPoint) const;
    // Counts the section records held by the view and does not ask the data source, so it tells
    // how many were last stored.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfItemsInSection(int section) const;
    QWidget *supplementaryView(const QString &kind, int section) const;

    void reloadData();
    void reloadItems(const QList<IndexPath> &indexPaths);
    void selectItem(const IndexPath &indexPath);
    void deselectItem(const IndexPath &indexPath);
    // Holds at most one index path, so selection is single; an empty optional means nothing is
    // selected.
    std::optional<IndexPath> indexPathForSelectedItem() const { return m_selected; }
    void scrollToItem(const IndexPath &indexPath, bool animated = false);
    enum class ScrollPosition { Top, CenteredVertically, Bottom };
    // ScrollPosition is a scoped enum and does not convert to bool, so scrollToItem(path, true)
    // still picks the overload above with animated set.
    void scrollToItem(const IndexPath &indexPath, ScrollPosition position, bool animated = false);
    int createdCellCount() const { return m_cells.createdCount(); }

    void layoutSubviews() override;

protected:
    void contentOffsetChanged() override;
    void contentTapped(const QPointF &contentPoint) override;

private:
    struct Section {
        QList<QRectF> frames;
        QRectF header, footer;
        // QPointer turns null when the widget is destroyed elsewhere, so test these before use.
        QPointer<QWidget> headerView, footerView;
    };
    void rebuildGeometry();
    void updateVisible();
    CollectionViewFlowLayout m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;
    QList<Section> m_sections;
    CellReusePool<CollectionViewCell> m_cells{"vesmarCollectionCell"};
    std::optional<IndexPath> m_selected;
    bool m_loaded = false;
    bool m_updating = false;
};

} // namespace platform
