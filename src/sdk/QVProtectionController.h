#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>
#include <functional>

// How the launch-crash repair screen looks.
class QVProtectionConfig {
public:
    QColor btnNormalBackgroudColor() const { return m_normal; }
    void setBtnNormalBackgroudColor(const QColor &c) { m_normal = c; }
    QColor btnHighBackgroudColor() const { return m_high; }
    void setBtnHighBackgroudColor(const QColor &c) { m_high = c; }
    QString wechatId() const { return m_wechatId; }
    void setWechatId(const QString &v) { m_wechatId = v; }
    QString phoneId() const { return m_phoneId; }
    void setPhoneId(const QString &v) { m_phoneId = v; }
    QString protectionIconName() const { return m_icon; }
    void setProtectionIconName(const QString &v) { m_icon = v; }

private:
    QColor m_normal, m_high;
    QString m_wechatId, m_phoneId, m_icon;
};

// The repair screen of the launch-crash protection: "修复" runs the repair action, then the
// completion action; "跳过" only the completion action. Either way `finished` runs last.
class QVProtectionController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVProtectionController(QObject *parent = nullptr);
    void setConfig(const QVProtectionConfig &config) { m_config = config; }
    void setBeginFixOperationBlock(std::function<void()> fn) { m_beginFix = std::move(fn); }
    void setComplicateFixOperationBlock(std::function<void()> fn) { m_completeFix = std::move(fn); }
    // The host's hook once the screen is done (the app installs its tab frame).
    void setFinishedBlock(std::function<void()> fn) { m_finished = std::move(fn); }

    void viewDidLoad() override;
    void fixClicked();
    void skipClicked();

private:
    void finish();
    QVProtectionConfig m_config;
    std::function<void()> m_beginFix, m_completeFix, m_finished;
    bool m_done = false;
};
