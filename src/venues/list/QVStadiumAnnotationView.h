#pragma once

#include "sdk/MapView.h"

#include <QPointer>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
class QVMapStadiumItem;

// A venue's marker: a bubble with the venue's name and its court and team counts,
// highlighted while the venue is selected.
class QVStadiumAnnotationView : public MapAnnotationView {
    Q_OBJECT
public:
    QVStadiumAnnotationView(std::shared_ptr<MapAnnotation> annotation, const QString &reuseIdentifier);

    void refreshAnnotationView(const std::shared_ptr<QVMapStadiumItem> &item);

    platform::ImageView *roundBgView() const { return m_roundBgView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }

protected:
    // The bubble is its picture and labels; no provider pin behind them.
    void paintEvent(QPaintEvent *) override {}

private:
    QPointer<platform::ImageView> m_roundBgView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
};
