#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

// An item of the navigation bar: a custom view, or a title or image with an action.
// The item owns its custom view until a bar shows it.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);
    BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent = nullptr);
    ~BarButtonItem() override;
    // A view the item (or the one showing it) disposes of: no parent, or a bar's.
    static bool isOwnView(const QWidget *view);
    // A fixed gap between items.
    static BarButtonItem *fixedSpace(double width, QObject *parent = nullptr);

    QWidget *customView() const { return m_customView; }
    QString title() const { return m_title; }
    QPixmap image() const { return m_image; }
    double width() const { return m_width; }
    void setWidth(double w) { m_width = w; }
    bool isFixedSpace() const { return m_fixedSpace; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    void trigger();

    // The widget a bar shows for this item (the custom view, or a button made once).
    QWidget *barView();

signals:
    void changed();

private:
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_madeView;
    QString m_title;
    QPixmap m_image;
    std::function<void()> m_action;
    double m_width = 0;
    bool m_fixedSpace = false;
    bool m_enabled = true;
};

} // namespace platform
