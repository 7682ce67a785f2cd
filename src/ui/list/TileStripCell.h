#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/TableViewCell.h"

#include <QStringList>

// A table cell with a sideways strip of tiles, one Tile per text of dataList (an entry
// code, a picture's address). The cell is the strip's source and delegate: each tile
// shows its text through configureTile, and a tap reports the text and its index.
template <class Tile>
class TileStripCell : public platform::TableViewCell,
                      public platform::CollectionViewDataSource,
                      public platform::CollectionViewDelegate {
public:
    QStringList dataList() const { return m_dataList; }

    int numberOfItemsInSection(platform::CollectionView *, int) override { return int(m_dataList.size()); }
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &ip) override
    {
        auto *tile = static_cast<Tile *>(cv->dequeueReusableCell(Tile::kReuseIdentifier));
        if (holds(ip))
            configureTile(tile, m_dataList[ip.item()]);
        return tile;
    }
    void didSelectItem(platform::CollectionView *, const platform::IndexPath &ip) override
    {
        if (holds(ip))
            tileTapped(m_dataList[ip.item()], ip.item());
    }

protected:
    using platform::TableViewCell::TableViewCell;

    // The strip under parent, named: white, no scroll indicator, Tile-sized tiles spacing
    // apart, fed by this cell.
    platform::CollectionView *makeStrip(platform::View *parent, const QString &name, double spacing)
    {
        platform::CollectionViewFlowLayout layout;
        layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
        layout.minimumInteritemSpacing = spacing;
        layout.minimumLineSpacing = spacing;
        layout.itemSize = QSizeF(Tile::kWidth, Tile::kHeight);
        auto *strip = new platform::CollectionView(layout, parent);
        strip->setObjectName(name);
        strip->setShowsHorizontalScrollIndicator(false);
        strip->setBackgroundColor(Qt::white);
        strip->registerCell(Tile::kReuseIdentifier, [] { return new Tile; });
        strip->setDataSource(this);
        strip->setDelegate(this);
        return strip;
    }
    virtual void configureTile(Tile *tile, const QString &text) = 0;
    virtual void tileTapped(const QString &text, int index) = 0;

    QStringList m_dataList;

private:
    bool holds(const platform::IndexPath &ip) const
    {
        return ip.item() >= 0 && ip.item() < m_dataList.size();
    }
};
