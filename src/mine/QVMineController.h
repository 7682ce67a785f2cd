#pragma once

#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// The mine tab's root: the user's header and the rows to the settings and the agreement
// pages; reloads on a login and on a profile change.
class QVMineController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVMineController(QObject *parent = nullptr);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadListData();
    void openSetting();
    void openWebPage(const QString &url);
    // "管理中心": the team form and the team lists, behind the login gate.
    void openTeamBuild();
    void openTeamManager();
    int reloadCount() const { return m_reloadCount; }
    QString headerName() const;

private:
    platform::ImageView *m_avatar = nullptr;
    platform::Label *m_name = nullptr;
    platform::Label *m_detail = nullptr;
    int m_reloadCount = 0;
};
