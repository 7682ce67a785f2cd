#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QSizeF>
#include <functional>

namespace platform {
class Label;
class Timer;
} // namespace platform

// The progress panel laid over a host view: a rounded bezel in the middle holding a
// spinner or a custom view over a title line and a detail line. A fresh panel covers the
// host and takes its touches until touches are let through. Hiding removes it from the
// host (and deletes it), then runs the completion.
class ProgressHUD : public platform::View {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, CustomView, Text };
    enum class BackgroundStyle { SolidColor, Blur };

    explicit ProgressHUD(QWidget *host);
    ~ProgressHUD() override;

    // Creates a panel over the host and shows it.
    static ProgressHUD *showHUDAddedTo(QWidget *host, bool animated);
    // The host's panel that is still up and not on its way out, or null.
    static ProgressHUD *HUDForView(QWidget *host);

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // Hides after the given seconds (platform::Clock time); a later call replaces it.
    void hideAnimated(bool animated, double afterDelay);
    void cancelScheduledHide();
    bool isHideScheduled() const;
    // Takes the panel down at once, without animation; the completion runs as after any hide.
    void removeNow();
    bool isFinished() const { return m_finished; }
    // Hiding has begun (its fade may still run); the panel is no longer the host's.
    bool isHiding() const { return m_hiding; }

    Mode mode() const { return m_mode; }
    void setMode(Mode m);
    BackgroundStyle backgroundStyle() const { return m_style; }
    void setBackgroundStyle(BackgroundStyle s) { m_style = s; }
    QColor bezelColor() const;
    void setBezelColor(const QColor &c);
    QColor contentColor() const { return m_contentColor; }
    void setContentColor(const QColor &c);

    // The panel takes ownership; null removes the current one.
    QWidget *customView() const { return m_customView; }
    void setCustomView(QWidget *view);

    bool isSquare() const { return m_square; }
    void setSquare(bool on);
    double margin() const { return m_margin; }
    void setMargin(double m);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF &s);
    // Touches pass through to the screen below (the panel is not interactive).
    bool touchesPassThrough() const { return !isUserInteractionEnabled(); }
    void setTouchesPassThrough(bool on) { setUserInteractionEnabled(!on); }

    QString labelText() const;
    void setLabelText(const QString &text);
    QString detailsLabelText() const;
    void setDetailsLabelText(const QString &text);
    void setDetailsAttributedText(const platform::AttributedString &text);
    bool hasDetailsAttributedText() const;
    QFont labelFont() const;
    void setLabelFont(const QFont &f);
    QFont detailsLabelFont() const;
    void setDetailsLabelFont(const QFont &f);

    std::function<void()> completionBlock() const { return m_completion; }
    void setCompletionBlock(std::function<void()> fn) { m_completion = std::move(fn); }

    platform::Label *label() const { return m_label; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::View *bezelView() const { return m_bezel; }
    QWidget *indicator() const { return m_indicator; }

    void layoutSubviews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // While it takes touches, none reach the host or what lies under the panel.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void updateIndicator();
    void done();

    QPointer<QWidget> m_host;
    platform::View *m_bezel = nullptr;
    platform::Label *m_label = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    QWidget *m_indicator = nullptr; // the spinner, or the custom view
    QPointer<QWidget> m_customView;
    platform::Timer *m_hideTimer = nullptr;
    Mode m_mode = Mode::Indeterminate;
    BackgroundStyle m_style = BackgroundStyle::Blur;
    QColor m_contentColor = QColor(0, 0, 0, 178);
    bool m_square = false;
    double m_margin = 20;
    QSizeF m_minSize;
    bool m_finished = false;
    bool m_hiding = false;
    std::function<void()> m_completion;
};
