#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace platform {

// Item placement of a collection view: lines of items, wrapping across the scroll
// direction (rows for vertical, columns for horizontal scrolling).
struct CollectionViewFlowLayout {
    enum class ScrollDirection { Vertical, Horizontal };
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    QSizeF itemSize = QSizeF(50, 50);
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
    // Height (vertical) or width (horizontal) of each section's header and footer.
    QSizeF headerReferenceSize;
    QSizeF footerReferenceSize;
};

} // namespace platform
