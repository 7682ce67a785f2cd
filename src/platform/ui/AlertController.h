#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

class AlertController;

// One button of an alert or action sheet.
class AlertAction {
public:
    enum class Style { Default = 0, Cancel = 1, Destructive = 2 };
    static std::shared_ptr<AlertAction> actionWithTitle(const QString &title, Style style,
                                                        std::function<void(AlertAction *)> handler = {});
    QString title() const { return m_title; }
    Style style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // A title colour of the action's own; invalid keeps the style's colour.
    QColor titleTextColor() const { return m_titleTextColor; }
    void setTitleTextColor(const QColor &c) { m_titleTextColor = c; }
    void run()
    {
        if (m_handler)
            m_handler(this);
    }

private:
    QString m_title;
    Style m_style = Style::Default;
    bool m_enabled = true;
    QColor m_titleTextColor;
    std::function<void(AlertAction *)> m_handler;
};

// A centred alert or a bottom action sheet over a dimmed window, presented like any
// controller (its own style: custom, over the presenter). A tapped action dismisses the
// controller and then runs its handler. Instead of title and message it can show a
// custom header view.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { ActionSheet = 0, Alert = 1 };

    AlertController(const QString &title, const QString &message, Style style, QObject *parent = nullptr);
    ~AlertController() override;
    static AlertController *alertControllerWithTitle(const QString &title, const QString &message,
                                                     Style style);

    Style preferredStyle() const { return m_preferredStyle; }
    QString message() const { return m_message; }
    void setMessage(const QString &m) { m_message = m; }
    void addAction(const std::shared_ptr<AlertAction> &action);
    QList<std::shared_ptr<AlertAction>> actions() const { return m_actions; }

    // The header view replaces title and message; the controller owns it. Its width
    // is kept; with none, the panel is the screen's width less the edge distances.
    void setCustomHeaderView(QWidget *header);
    QWidget *customHeaderView() const { return m_header; }
    void setTapBackgroundToDismiss(bool on) { m_tapBackgroundDismisses = on; }
    bool tapBackgroundToDismiss() const { return m_tapBackgroundDismisses; }
    void setMinimumDistanceToEdges(double d) { m_minEdge = d; }
    double minimumDistanceToEdges() const { return m_minEdge; }
    void setCornerRadius(double r) { m_cornerRadius = r; }
    double cornerRadius() const { return m_cornerRadius; }
    // How it comes and goes; kept for the factories, drawn as a fade.
    void setAnimationType(int type) { m_animationType = type; }
    int animationType() const { return m_animationType; }

    // The panel holding header and buttons ("alertPanel").
    View *panel();
    // Runs what a tap on the action does (tests and buttons).
    void tapAction(int index);

    void loadView() override;

private:
    void layoutPanel(View *root);
    Style m_preferredStyle;
    QString m_message;
    QList<std::shared_ptr<AlertAction>> m_actions;
    QPointer<QWidget> m_header;
    bool m_tapBackgroundDismisses;
    double m_minEdge = 52.5;
    double m_cornerRadius = 13;
    int m_animationType = 0;
    View *m_panel = nullptr;
    bool m_tapped = false;
};

} // namespace platform
