#pragma once

#include "platform/ui/CollectionView.h"

// The collection view that paged list containers pick by the class name
// "QVCollectionView": at its left edge (offset 0, or below while bouncing) it lets the
// navigation's full-screen back swipe start; scrolled away from it, it keeps the drag.
class QVCollectionView : public platform::CollectionView {
    Q_OBJECT
public:
    explicit QVCollectionView(const platform::CollectionViewFlowLayout &layout = {},
                              QWidget *parent = nullptr);

    // Whether the own pan goes together with the other one, which is the back swipe's
    // when otherIsBackSwipe.
    bool gestureRecognizer(bool otherIsBackSwipe) const;
    bool allowsBackSwipe() const override;

    // A collection view of the class with that name ("QVCollectionView", or the plain
    // "UICollectionView"); null for any other name.
    static platform::CollectionView *
    collectionViewWithClassName(const QString &className, const platform::CollectionViewFlowLayout &layout,
                                QWidget *parent = nullptr);
};
