#pragma once

#include <QString>
#include <functional>

class ProgressHUD;
class QWidget;

// UIView(QVHUD): waiting states and short feedback on a host view (a screen's view, or the
// window for messages that outlive a screen). Each host carries at most one progress
// panel, reused by every operation; main thread only.
namespace QVHUD {

// The host's panel, reused (texts and custom view cleared, a pending timed hide
// cancelled) or new. Null for a null host.
ProgressHUD *buildHUDIfNeed(QWidget *view);

// Spinner, hidden only by qv_hideHUD.
ProgressHUD *qv_showActivity(QWidget *view);
ProgressHUD *qv_showActivityMessage(QWidget *view, const QString &message);
// The branded loading animation over the text, hidden only by qv_hideHUD.
ProgressHUD *qv_showVIZMessage(QWidget *view, const QString &message);

// Text only; touches pass through. A duration of 0 or less stays up until qv_hideHUD.
void qv_showMessage(QWidget *view, const QString &message, double duration,
                    std::function<void()> completion = {});
// Text only on a fresh panel (the old one is removed at once).
void qv_showMessageWithGestureEnable(QWidget *view, const QString &message, double duration);
void qv_showSuccess(QWidget *view, const QString &message, double duration,
                    std::function<void()> completion = {});
// A text of 8 UTF-16 units or more shows as a text-only message for 3.0 s instead.
void qv_showError(QWidget *view, const QString &message, double duration,
                  std::function<void()> completion = {});

// Hides the host's panel with animation; false when it had none.
bool qv_hideHUD(QWidget *view);

inline constexpr int kLoadingFrameCount = 17;
inline constexpr int kErrorIconTextLimit = 8;
inline constexpr double kLongErrorDuration = 3.0;

} // namespace QVHUD
