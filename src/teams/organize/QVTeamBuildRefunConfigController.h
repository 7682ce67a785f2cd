#pragma once

#include "platform/ui/ViewController.h"
#include "teams/organize/QVTeamBuildRefunConfigItem.h"

#include <functional>

namespace platform {
class Button;
}

// The refund-rule editor. For now it hands back what it was given on "确认".
class QVTeamBuildRefunConfigController : public platform::ViewController {
    Q_OBJECT
public:
    using CommitConfigBlock = std::function<void(bool enable, const QVRefunConfigList &rules)>;

    explicit QVTeamBuildRefunConfigController(QObject *parent = nullptr);

    bool enableRefund() const { return m_enableRefund; }
    void setEnableRefund(bool v) { m_enableRefund = v; }
    QVRefunConfigList preConfigList() const { return m_preConfigList; }
    void setPreConfigList(const QVRefunConfigList &v) { m_preConfigList = v; }
    void setCommitConfigBlock(CommitConfigBlock block) { m_commitConfigBlock = std::move(block); }

    void viewDidLoad() override;
    // "确认": closes, then hands the choice and the rules back.
    void clickApplyBtn();

private:
    bool m_enableRefund = false;
    QVRefunConfigList m_preConfigList;
    CommitConfigBlock m_commitConfigBlock;
};
