#pragma once

// Helpers for view tests: find a widget by objectName, tap it, type into it, save a
// screenshot under $VESMAR_SCREENSHOT_DIR (the build tree's screenshots/).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace vesmar::test {

// The first widget of that name and type under root (root itself included); with no
// root, under every top-level widget.
template <class T = QWidget> T *findByName(QWidget *root, const QString &name)
{
    if (root) {
        if (root->objectName() == name)
            if (auto *self = qobject_cast<T *>(root))
                return self;
        return root->findChild<T *>(name);
    }
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *w = findByName<T>(top, name))
            return w;
    return nullptr;
}

// Every visible widget of that name under root.
template <class T = QWidget> QList<T *> findAllVisibleByName(QWidget *root, const QString &name)
{
    QList<T *> out;
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            out.append(w);
    return out;
}

// A click at the widget's centre (or at pos). False when it cannot be tapped.
inline bool tap(QWidget *w, QPoint pos = QPoint())
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? w->rect().center() : pos);
    return true;
}

inline bool tapByName(QWidget *root, const QString &name)
{
    return tap(findByName(root, name));
}

// A cell a test asks a page's data source for directly is no row of the table: it goes
// with owner (the page's view) and stays hidden. Cells the table already holds keep theirs.
template <class T> T *ownedCell(QWidget *cell, QWidget *owner)
{
    if (cell && !cell->parent()) {
        cell->setParent(owner);
        cell->hide();
    }
    return qobject_cast<T *>(cell);
}

// Focuses the widget and types the text key by key.
inline bool typeText(QWidget *w, const QString &text)
{
    if (!w || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w, text);
    return true;
}

inline QString screenshotDir()
{
    QString dir = qEnvironmentVariable("VESMAR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Saves <name>.png of the widget (a window or any part of it); returns the path, or an
// empty text on failure.
inline QString saveScreenshot(QWidget *w, const QString &name)
{
    if (!w)
        return {};
    QCoreApplication::processEvents();
    const QPixmap shot = w->grab();
    const QString path = screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    return shot.save(path, "PNG") ? path : QString();
}

} // namespace vesmar::test
