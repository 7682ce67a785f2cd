/*
 * Decides from the horizontal offset whether a back swipe may start alongside the list's own drag,
 * and creates collection views by class name.
 */
#include "ui/QVCollectionView.h"

QVCollectionView::QVCollectionView(const platform::CollectionViewFlowLayout &layout, QWidget *parent)
    : platform::CollectionView(layout, parent)
{
    setObjectName(QStringLiteral("QVCollectionView"));
}

bool QVCollectionView::gestureRecognizer(bool otherIsBackSwipe) const
{
    return otherIsBackSwipe && contentOffset().x() <= 0;
}

bool QVCollectionView::allowsBackSwipe() const
{
    // Asks about the back swipe itself, so only the offset decides.
    return gestureRecognizer(true);
}

platform::CollectionView *QVCollectionView::collectionViewWithClassName(
    const QString &className, const platform::CollectionViewFlowLayout &layout, QWidget *parent)
{
    if (className == QLatin1String(QVCollectionView::staticMetaObject.className()))
        return new QVCollectionView(layout, parent);
    // The C++ spelling of the plain view is accepted too; the match is exact, including case.
    if (className == QLatin1String("UICollectionView") ||
        className == QLatin1String("platform::CollectionView"))
        return new platform::CollectionView(layout, parent);
    return nullptr;
}
