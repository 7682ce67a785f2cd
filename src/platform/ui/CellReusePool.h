#pragma once

#include "platform/ui/IndexPath.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform {

// The cells of a scrolling list: those on screen by index path, and those that left it
// waiting per reuse identifier until the data source asks for one again. Tables and
// collections keep their cells here so both recycle the same way.
template <class Cell> class CellReusePool {
public:
    // adoptedProperty marks a cell once it has been counted as made.
    explicit CellReusePool(const char *adoptedProperty) : m_adoptedProperty(adoptedProperty) {}

    void registerCell(const QString &identifier, std::function<Cell *()> factory)
    {
        m_factories.insert(identifier, std::move(factory));
    }

    // A pooled cell (after prepareForReuse), a new one from the registered factory, or
    // nullptr when neither exists. While a reload asks for a row, that row's own cell
    // comes first, so it is configured again where it stands.
    Cell *dequeue(const QString &identifier)
    {
        Cell *cell = takeParked(identifier);
        auto &pool = m_pool[identifier];
        while (!cell && !pool.isEmpty())
            cell = pool.takeLast();
        if (!cell)
            cell = takeAnyParked(identifier);
        if (cell) {
            cell->prepareForReuse();
            return cell;
        }
        auto it = m_factories.constFind(identifier);
        return it != m_factories.constEnd() && *it ? (*it)() : nullptr;
    }

    // ask() runs while the list asks its data source for indexPath's cell.
    template <class Ask> Cell *askFor(const IndexPath &indexPath, Ask ask)
    {
        const std::optional<IndexPath> outer = m_asking;
        m_asking = indexPath;
        Cell *cell = ask();
        m_asking = outer;
        return cell;
    }

    Cell *visibleCell(const IndexPath &indexPath) const { return m_visible.value(indexPath); }

    std::optional<IndexPath> indexPathOf(const Cell *cell) const
    {
        for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
            if (it.value() == cell)
                return it.key();
        return std::nullopt;
    }

    QList<Cell *> visibleCells() const
    {
        QList<Cell *> out;
        for (const auto &c : m_visible)
            if (c)
                out.append(c);
        return out;
    }

    QList<IndexPath> visibleIndexPaths() const { return m_visible.keys(); }

    // The cell the data source gave for indexPath goes on screen under parent; a pooled
    // cell handed back for another row leaves the pool.
    void adopt(const IndexPath &indexPath, Cell *cell, QWidget *parent)
    {
        if (!cell->property(m_adoptedProperty).toBool()) {
            cell->setProperty(m_adoptedProperty, true);
            ++m_createdCells;
        }
        if (cell->parentWidget() != parent)
            cell->setParent(parent);
        m_pool[cell->reuseIdentifier()].removeAll(QPointer<Cell>(cell));
        for (auto it = m_parked.begin(); it != m_parked.end();)
            it = it.value() == cell ? m_parked.erase(it) : std::next(it);
        m_visible.insert(indexPath, cell);
    }

    // A reload keeps the cells on screen: they stay shown, waiting by their rows to be
    // configured again (hiding and showing every card costs more than the new data).
    // Those no row takes back go to the pool with releaseParked.
    void parkVisible()
    {
        parkIf([](const IndexPath &) { return true; });
    }
    template <class Park> void parkIf(Park park)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (!park(it.key())) {
                ++it;
                continue;
            }
            if (Cell *cell = it.value()) {
                clearState(cell);
                m_parked.insert(it.key(), cell);
            }
            it = m_visible.erase(it);
        }
    }
    // Parked cells of rows for which leave(indexPath) holds go to the pool.
    template <class Leave> void releaseParkedIf(Leave leave)
    {
        for (auto it = m_parked.begin(); it != m_parked.end();) {
            if (!leave(it.key())) {
                ++it;
                continue;
            }
            if (it.value())
                enqueue(it.value());
            it = m_parked.erase(it);
        }
    }
    void releaseParked()
    {
        releaseParkedIf([](const IndexPath &) { return true; });
    }

    // The cell at indexPath, if any, goes back to the pool.
    void recycle(const IndexPath &indexPath)
    {
        if (Cell *cell = m_visible.take(indexPath))
            enqueue(cell);
    }

    // Visible entries for which leave(indexPath, cell) holds go back to the pool (cells
    // already deleted are only forgotten).
    template <class Leave> void recycleIf(Leave leave)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (leave(it.key(), it.value().data())) {
                if (it.value())
                    enqueue(it.value());
                it = m_visible.erase(it);
            } else {
                ++it;
            }
        }
    }

    void recycleAll()
    {
        recycleIf([](const IndexPath &, Cell *) { return true; });
    }

    // How many cells were ever made (for tests of reuse).
    int createdCount() const { return m_createdCells; }

private:
    // Hidden and cleared; a cell without an identifier can never come back, so it goes.
    void clearState(Cell *cell)
    {
        cell->setSelected(false);
        if constexpr (requires { cell->setHighlighted(false); })
            cell->setHighlighted(false);
    }
    void enqueue(Cell *cell)
    {
        cell->hide();
        clearState(cell);
        if (cell->reuseIdentifier().isEmpty()) {
            cell->deleteLater();
            return;
        }
        m_pool[cell->reuseIdentifier()].append(cell);
    }

    // The parked cell of the row being asked for, when it has that identifier.
    Cell *takeParked(const QString &identifier)
    {
        if (!m_asking || identifier.isEmpty())
            return nullptr;
        auto it = m_parked.find(*m_asking);
        if (it == m_parked.end() || !it.value() || it.value()->reuseIdentifier() != identifier)
            return nullptr;
        Cell *cell = it.value();
        m_parked.erase(it);
        return cell;
    }
    // Any parked cell of that identifier: as many cells serve as before a reload.
    Cell *takeAnyParked(const QString &identifier)
    {
        if (identifier.isEmpty())
            return nullptr;
        for (auto it = m_parked.end(); it != m_parked.begin();) {
            --it;
            if (it.value() && it.value()->reuseIdentifier() == identifier) {
                Cell *cell = it.value();
                m_parked.erase(it);
                return cell;
            }
        }
        return nullptr;
    }

    const char *m_adoptedProperty;
    QMap<IndexPath, QPointer<Cell>> m_visible;
    QMap<IndexPath, QPointer<Cell>> m_parked;
    std::optional<IndexPath> m_asking;
    QHash<QString, QList<QPointer<Cell>>> m_pool;
    QHash<QString, std::function<Cell *()>> m_factories;
    int m_createdCells = 0;
};

} // namespace platform
