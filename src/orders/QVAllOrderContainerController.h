#pragma once

#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class View;
} // namespace platform

// The orders tab's root: court orders and team orders, each page with the red dot of its
// unread-order flag. The order lists themselves come with the orders screens.
class QVAllOrderContainerController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVAllOrderContainerController(QObject *parent = nullptr);

    void viewDidLoad() override;
    // Reloads both pages (after a login).
    void refreshData();
    // Shows the two pages' red dots from the stored flags.
    void refreshOrderCount();
    int refreshCount() const { return m_refreshCount; }
    bool placeDotShown() const;
    bool teamDotShown() const;
    int selectedPage() const { return m_page; }
    // The page shown first: 0 court orders ("订单"), 1 team orders ("组队"). Set before load.
    int defalutSelectIndex() const { return m_defalutSelectIndex; }
    void setDefalutSelectIndex(int index) { m_defalutSelectIndex = index; }
    void selectPage(int page);

private:
    platform::Button *m_pageButtons[2] = {nullptr, nullptr};
    platform::View *m_dots[2] = {nullptr, nullptr};
    platform::View *m_content = nullptr;
    int m_page = 0;
    int m_defalutSelectIndex = 0;
    int m_refreshCount = 0;
};
