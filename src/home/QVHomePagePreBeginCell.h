#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>

namespace platform {
class Label;
}

// The home page's row for today's team or court booking that has not begun: its name,
// place and start, and the countdown to the start. As the countdown's delegate it only
// passes the end on through timeCountFinishBlock.
class QVHomePagePreBeginCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVHomePagePreBeginCell(const QString &reuseIdentifier = QStringLiteral("QVHomePagePreBeginCell"),
                                    QWidget *parent = nullptr);

    void setInfo(const QString &title, const QString &detail);
    // Countdown delegate.
    void countDownShouldLayoutContainert() {}
    void countDownDidFinished();

    std::function<void()> timeCountFinishBlock;

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    platform::Label *m_title;
    platform::Label *m_detail;
};
