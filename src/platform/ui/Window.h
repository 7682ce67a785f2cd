#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {

class ViewController;

// The one phone-sized top-level window (platform::Screen's size) with its root
// controller. Presented controllers cover it in layers above the root's view.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The window made key last (the app's one window); nullptr before.
    static Window *keyWindow();

    ViewController *rootViewController() const { return m_root; }
    // Replaces the root; an unparented root is owned by the window.
    void setRootViewController(ViewController *vc);
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    // Presentation layers, bottom first.
    QList<View *> presentationLayers() const;

    void layoutSubviews() override;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QPointer<ViewController> m_root;
};

} // namespace platform
