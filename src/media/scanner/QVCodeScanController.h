#pragma once

#include "media/scanner/WPScanController.h"

class QVCustomNavigationView;

// Nothing is called on it in this app; hosts that present the page may adopt it.
class QVCodeScanControllerDelegate {
public:
    virtual ~QVCodeScanControllerDelegate() = default;
};

// The 扫一扫 page: the scanner with its own dark bar, a torch button and a swipe down to
// close. The decoded text arrives in didFinishScan; the page then stays open, stopped.
class QVCodeScanController : public WPScanController {
    Q_OBJECT
public:
    explicit QVCodeScanController(QObject *parent = nullptr);
    ~QVCodeScanController() override;

    bool hideTipView() const { return m_hideTipView; }
    void setHideTipView(bool hide);
    QVCodeScanControllerDelegate *delegate = nullptr;
    QVCustomNavigationView *navigationView() const { return m_navigationView; }
    platform::Button *lightBtn() const { return m_lightBtn; }

    void didClickLightBtn(platform::Button *button);
    void navRightBtnClick();
    // The decoded text, as plain text: it opens nothing. Hosts observe it with the hook.
    virtual void didFinishScan(const QString &string);
    void setDidFinishScanObserver(std::function<void(const QString &)> fn)
    {
        m_finishObserver = std::move(fn);
    }
    int preferredStatusBarStyle() const override { return 1; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    void layoutPage(platform::View *root) override;

private:
    void createUI();
    void addGesture();
    void addNotification();
    void didEnterBackground();

    bool m_hideTipView = false;
    QVCustomNavigationView *m_navigationView = nullptr;
    platform::Button *m_lightBtn = nullptr;
    std::function<void(const QString &)> m_finishObserver;
};
