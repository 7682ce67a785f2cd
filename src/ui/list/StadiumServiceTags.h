#pragma once

#include "ui/TextFlowLayoutView.h"

#include <QString>
#include <memory>

class QVMapStadiumItem;

// A venue's services as tags, for a view that shows them in a TextFlowLayoutView: the
// names in blue on white within a grey border (orange when chosen), 14 high and 4 apart.
class StadiumServiceTags : public TextFlowLayoutViewDataSource, public TextFlowLayoutViewDelegate {
public:
    int flowLayoutViewNumberOfRows(TextFlowLayoutView *view) override;
    QVariantMap buttonConfigForRowAtIndex(TextFlowLayoutView *view, int index) override;
    double itemHeightFoxIndex(TextFlowLayoutView *view, int index) override;
    std::optional<double> minimumLineSpacingFoxIndex(TextFlowLayoutView *view, int index) override;
    std::optional<double> minimumInteritemSpacingFoxIndex(TextFlowLayoutView *view, int index) override;

protected:
    // The venue whose services are shown; none shows no tags.
    virtual std::shared_ptr<QVMapStadiumItem> tagStadium() const = 0;
    // The colour of tag index's title and border in place of the usual ones; empty for those.
    virtual QString tagAccent(int index) const { return {}; }
};
