#pragma once

#include "platform/ui/TableViewCell.h"
#include "ui/QVCountDownView.h"

#include <functional>

namespace platform {
class Label;
}

// The home page's row for today's team or court booking that has not begun: its name,
// place and start, and the countdown to the start. As the countdown's delegate it only
// passes the end on through timeCountFinishBlock.
class QVHomePagePreBeginCell : public platform::TableViewCell, public QVCountDownViewDelegate {
    Q_OBJECT
public:
    explicit QVHomePagePreBeginCell(const QString &reuseIdentifier = QStringLiteral("QVHomePagePreBeginCell"),
                                    QWidget *parent = nullptr);

    void setInfo(const QString &title, const QString &detail);
    // Seconds to the start; 0 or less hides the countdown.
    void configCountDownTimeInterval(double seconds);
    QVCountDownView *countDownView();
    // QVCountDownViewDelegate
    void countDownShouldLayoutContainert() override {}
    void countDownDidFinished() override;

    std::function<void()> timeCountFinishBlock;

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    platform::Label *m_title;
    platform::Label *m_detail;
    QVCountDownView *m_countDownView = nullptr;
};
