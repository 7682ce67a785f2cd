#pragma once

#include "platform/ui/CellReusePool.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Palette.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

class TableView;

// Rows of a table. numberOfSections: nullopt means one section.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::optional<int> numberOfSections(TableView *tableView)
    {
        Q_UNUSED(tableView);
        return std::nullopt;
    }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    // Usually tableView->dequeueReusableCell(id) or a new cell; the table owns it.
    virtual TableViewCell *cellForRow(TableView *tableView, const IndexPath &indexPath) = 0;
    virtual std::optional<QString> titleForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return std::nullopt;
    }
};

// Optional answers and reports of a table; nullopt means the delegate does not answer.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return std::nullopt;
    }
    // A new view (the table owns it) or nullptr for none.
    virtual QWidget *viewForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual QWidget *viewForFooterInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    virtual void didSelectRow(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    virtual void didDeselectRow(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
};

// A scrolling list of sections and rows. Only rows in view have cells; cells that
// scroll out (or are reloaded) wait in a pool per reuse identifier and come back through
// dequeueReusableCell. Plain tables pin section headers at the top while their section
// shows; grouped tables have a grey background and gaps between sections.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource *ds)
    {
        m_dataSource = ds;
        setNeedsReload();
    }
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *d)
    {
        m_delegate = d;
        ScrollView::setDelegate(d);
        setNeedsReload();
    }
    TableViewDelegate *delegate() const { return m_delegate; }

    // A row height (or the table's) of AutomaticDimension is measured from the row's cell:
    // its fittingHeight for the table's width.
    static constexpr double AutomaticDimension = -1;
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double h) { m_estimatedRowHeight = h; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h)
    {
        m_rowHeight = h;
        setNeedsReload();
    }
    double sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(double h)
    {
        m_headerHeight = h;
        setNeedsReload();
    }
    double sectionFooterHeight() const { return m_footerHeight; }
    void setSectionFooterHeight(double h)
    {
        m_footerHeight = h;
        setNeedsReload();
    }

    // Views above and below all sections, as tall as their frames; the table owns them.
    void setTableHeaderView(QWidget *v);
    // The header's height follows its content at the table's width (its heightForWidth)
    // on every layout, instead of the height it was given.
    void setTableHeaderSizedByContent(bool on)
    {
        m_headerSizedByContent = on;
        setNeedsReload();
    }
    bool tableHeaderSizedByContent() const { return m_headerSizedByContent; }
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget *v);
    QWidget *tableFooterView() const { return m_tableFooter; }

    bool separatorsHidden() const { return m_separatorsHidden; }
    void setSeparatorsHidden(bool hidden)
    {
        m_separatorsHidden = hidden;
        setNeedsReload();
    }
    void setSeparatorColor(const QColor &c)
    {
        m_separatorColor = c;
        setNeedsReload();
    }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsSelection() const { return m_allowsSelection; }

    // Cells.
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    // A pooled cell (after prepareForReuse), a new one from the registered factory, or
    // nullptr when neither exists.
    TableViewCell *dequeueReusableCell(const QString &identifier);
    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QWidget *headerViewForSection(int section) const;
    QWidget *footerViewForSection(int section) const;

    // Answers from the data as last reloaded.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    QRectF rectForRow(const IndexPath &indexPath) const;
    QRectF rectForHeaderInSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF &contentPoint) const;

    // Asks the data source again. Rows still in view get their own cells back to be
    // configured in place; the cells no row takes go to the pool.
    void reloadData();
    // Re-asks only these rows' cells (heights are re-read for all).
    void reloadRows(const QList<IndexPath> &indexPaths);
    void reloadSections(const QList<int> &sections);
    // Re-reads every row's height from the cells on screen without asking the data source
    // for cells again (a text view being typed in keeps its focus).
    void beginUpdates() {}
    void endUpdates();

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const IndexPath &indexPath, bool animated = false,
                   ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath &indexPath, bool animated = false);
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated = false);

    // How many cells were ever made (for tests of reuse).
    int createdCellCount() const { return m_cells.createdCount(); }

    void layoutSubviews() override;

protected:
    void contentOffsetChanged() override;
    void contentTapped(const QPointF &contentPoint) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        QList<double> rowTops;
        QList<double> rowHeights;
        double bottom = 0;
        QPointer<QWidget> header;
        QPointer<QWidget> footer;
        bool headerAsked = false;
        bool footerAsked = false;
    };
    void setNeedsReload();
    void rebuildGeometry();
    // The data source's cell for ip, put on screen (measured rows are made before placing).
    TableViewCell *makeVisibleCell(const IndexPath &ip);
    double measuredHeight(const IndexPath &ip);
    void updateVisible();
    void placeSupplementary(int section);
    // The table header or footer slot takes v (nullptr: none); the old view goes.
    void replaceTableView(QPointer<QWidget> &slot, QWidget *v);
    QWidget *makeTitleHeader(const QString &title);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_estimatedRowHeight = 44;
    double m_headerHeight = -1; // -1: automatic
    double m_footerHeight = -1;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    QList<Section> m_sections;
    CellReusePool<TableViewCell> m_cells{"vesmarTableCell"};
    std::optional<IndexPath> m_selected;
    bool m_separatorsHidden = false;
    QColor m_separatorColor = palette::separator;
    bool m_headerSizedByContent = false;
    bool m_allowsSelection = true;
    bool m_reloadPending = false;
    bool m_loaded = false;
    bool m_updating = false;
};

} // namespace platform
