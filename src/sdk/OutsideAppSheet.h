#pragma once

#include "sdk/OutsideApps.h"

#include <QWidget>

class QLabel;

namespace sdk {

// The small sheet that plays an outside app in the running app: the app's name, what
// was asked, and one button per possible outcome ("outsideAppSheet", buttons
// "outsideAppChoice_<outcome>"). It covers the key window, or stands alone without one.
class OutsideAppSheet : public QWidget {
    Q_OBJECT
public:
    static void present(const OutsideAppRequest &request, OutsideApps::Decide choose);
    static void dismiss(quint64 requestId);
    // The sheet of a pending request, if shown.
    static OutsideAppSheet *sheetFor(quint64 requestId);

    quint64 requestId() const { return m_requestId; }
    // How long the sheet takes to come up (with animations on); it answers no tap before.
    static constexpr double kSlideSeconds = 0.35;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    OutsideAppSheet(const OutsideAppRequest &request, OutsideApps::Decide choose, QWidget *parent);
    void layoutPanel();
    void slideIn();
    quint64 m_requestId = 0;
    QWidget *m_panel = nullptr;
};

} // namespace sdk
