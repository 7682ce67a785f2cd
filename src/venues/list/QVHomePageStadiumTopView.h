#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <functional>

#include "platform/ui/Button.h"

// The venue list's top bar: back, and the search pill "搜索场馆".
class QVHomePageStadiumTopView : public platform::View {
    Q_OBJECT
public:
    explicit QVHomePageStadiumTopView(QWidget *parent = nullptr);

    std::function<void()> clickBackBtnBlock;
    std::function<void()> clickSearchBtnBlock;

    void layoutSubviews() override;

private:
    QPointer<platform::Button> m_backBtn;
    QPointer<platform::Button> m_searchBtn;
};
