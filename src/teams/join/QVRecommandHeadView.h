#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <QPointer>

// The heading over the more-teams rows of a team's detail.
class QVRecommandHeadView : public platform::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 52;
    explicit QVRecommandHeadView(QWidget *parent = nullptr);
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_imageView;
};
