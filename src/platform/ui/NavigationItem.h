#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

class BarButtonItem;

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override; // the title view goes with it

    QString title() const { return m_title; }
    void setTitle(const QString &t);
    // The item takes over a view without a parent.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *v);

    BarButtonItem *leftBarButtonItem() const { return m_left.value(0); }
    void setLeftBarButtonItem(BarButtonItem *item);
    QList<BarButtonItem *> leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    BarButtonItem *rightBarButtonItem() const { return m_right.value(0); }
    void setRightBarButtonItem(BarButtonItem *item);
    // Right items are placed from the right edge inwards, the first at the edge.
    QList<BarButtonItem *> rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool on);

signals:
    void changed();

private:
    void adopt(const QList<BarButtonItem *> &items);
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<BarButtonItem *> m_left;
    QList<BarButtonItem *> m_right;
    bool m_hidesBackButton = false;
};

} // namespace platform
