#pragma once

#include <QHashFunctions>
#include <compare>

namespace platform {

// A row (or item) in a section of a list.
struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    static IndexPath forItem(int item, int section) { return IndexPath{section, item}; }
    auto operator<=>(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &p, size_t seed = 0)
{
    return qHashMulti(seed, p.section, p.row);
}

} // namespace platform
