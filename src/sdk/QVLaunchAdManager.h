#pragma once

#include <QJsonArray>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

namespace platform {
class View;
class Timer;
} // namespace platform

// Stand-in for the launch advertisement library: given the server's list it shows the
// first advertisement whose time window holds now over the key window for its duration,
// with a skip button. Only http(s) pictures; the link is never opened from here.
class QVLaunchAdManager : public QObject {
    Q_OBJECT
public:
    static QVLaunchAdManager &shared();
    // Merged into "vm.basic.screen".
    QMap<QString, QString> reqParamer() const;
    void loadAdData(const QJsonArray &list);
    bool isShowing() const { return m_adView != nullptr; }
    void skip();
    // Off in tests and in the screenshot and benchmark runs.
    void setEnabled(bool on) { m_enabled = on; }

private:
    QVLaunchAdManager() = default;
    void show(const QPixmap &picture, int duration);
    QPointer<platform::View> m_adView;
    platform::Timer *m_timer = nullptr;
    int m_left = 0;
    bool m_enabled = true;
};
