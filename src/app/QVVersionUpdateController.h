#pragma once

#include "platform/ui/ViewController.h"

// The server's offer of a new version: notes, an update button that opens the download
// address (https only) and, unless forced, a close button under the card.
class QVVersionUpdateController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVVersionUpdateController(QObject *parent = nullptr);

    platform::ModalPresentationStyle modalPresentationStyle() const override
    {
        return platform::ModalPresentationStyle::Custom;
    }
    bool forceUpdate() const { return m_forceUpdate; }
    void setForceUpdate(bool on) { m_forceUpdate = on; }
    QString targetVersion() const { return m_targetVersion; }
    void setTargetVersion(const QString &v) { m_targetVersion = v; }
    QString targetUrl() const { return m_targetUrl; }
    void setTargetUrl(const QString &v) { m_targetUrl = v; }
    QString updateContent() const { return m_updateContent; }
    void setUpdateContent(const QString &v) { m_updateContent = v; }

    void viewDidLoad() override;
    void setupViews();
    void updateClicked();
    void colseClicked();
    QString titleText() const;

private:
    bool m_forceUpdate = false;
    QString m_targetVersion, m_targetUrl, m_updateContent;
};
