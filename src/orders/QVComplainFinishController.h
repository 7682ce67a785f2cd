#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

// Shown in place of the complaint form once it was accepted; "完成" goes to the tab's root.
class QVComplainFinishController : public platform::ViewController {
    Q_OBJECT
public:
    static inline const QString kDefaultText =
        QStringLiteral("我们将第一时间受理您的投诉信息！24小时内会有客服与你联系，请保持手机畅通。");

    explicit QVComplainFinishController(QObject *parent = nullptr);
    QString displayText() const { return m_displayText; }
    void setDisplayText(const QString &v) { m_displayText = v; }

    void viewDidLoad() override;
    void createUI();
    void clickDoneBtn();

private:
    QString m_displayText;
};
