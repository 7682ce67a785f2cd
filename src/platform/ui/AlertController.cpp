/*
 * Builds an alert or action sheet as a backdrop holding a panel of texts or a custom header, plus
 * one button per action. Title, message, header and actions are read once, when loadView runs, so
 * they have to be set before the view is first asked for. Button taps go through tapAction and
 * backdrop taps through a closure; both set the same flag, so one controller answers one tap.
 * layoutPanel finds the labels and buttons again by object name and places them from the top down.
 */
#include "platform/ui/AlertController.h"

#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QMouseEvent>

namespace platform {

namespace {
constexpr int kButtonHeight = 44;
constexpr int kAlertWidth = 270;

// The dimmed backdrop; a tap outside the panel may dismiss.
class AlertBackdrop : public View {
public:
    std::function<void()> tapped;
    using View::View;

protected:
    // Accepting the press makes this view the one that gets the release, where the tap is decided.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A press dragged off the backdrop before the release is no tap.
        if (tapped && rect().contains(e->position().toPoint()))
            tapped();
    }
};
} // namespace

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(const QString &title, Style style,
                                                          std::function<void(AlertAction *)> handler)
{
    auto a = std::make_shared<AlertAction>();
    a->m_title = title;
    a->m_style = style;
    a->m_handler = std::move(handler);
    return a;
}

AlertController::AlertController(const QString &title, const QString &message, Style style, QObject *parent)
    : ViewController(parent), m_preferredStyle(style), m_message(message),
      m_tapBackgroundDismisses(style == Style::ActionSheet)
{
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::Custom);
}

AlertController::~AlertController()
{
    // A header whose view was never loaded has no widget parent yet: it is still ours.
    if (m_header && !m_header->parentWidget())
        delete m_header.data();
}

AlertController *AlertController::alertControllerWithTitle(const QString &title, const QString &message,
                                                           Style style)
{
    return new AlertController(title, message, style);
}

void AlertController::addAction(const std::shared_ptr<AlertAction> &action)
{
    // Null actions are dropped here, so the other methods use the entries without a check.
    if (action)
        m_actions.append(action);
}

void AlertController::setCustomHeaderView(QWidget *header)
{
    // Setting the same header again must not delete it.
    if (m_header && m_header != header)
        m_header->deleteLater();
    m_header = header;
}

View *AlertController::panel()
{
    // m_panel is set by loadView only, so the view is asked for first to have it built.
    view();
    return m_panel;
}

void AlertController::tapAction(int index)
{
    // The range is tested before the action is read. m_tapped is never reset, so a second tap
    // while the controller is leaving does nothing.
    if (index < 0 || index >= m_actions.size() || m_tapped || !m_actions[index]->isEnabled())
        return;
    m_tapped = true;
    std::shared_ptr<AlertAction> action = m_actions[index];
    // The closure holds its own reference to the action, so the handler can still run after the
    // controller and its list are gone.
    dismissViewController(true, [action] { action->run(); });
}

void AlertController::loadView()
{
    auto *root = new AlertBackdrop;
    root->setObjectName(QStringLiteral("alertBackdrop"));
    root->setBackgroundColor(palette::alertDim);
    // A guarded pointer: taps arriving after the controller is deleted find it null and do
    // nothing.
    QPointer<AlertController> self(this);
    root->tapped = [self] {
        if (self && self->m_tapBackgroundDismisses && !self->m_tapped) {
            // Marks the controller as used, so a button tapped during the dismissal does not run
            // its action.
            self->m_tapped = true;
            self->dismissViewController(true);
        }
    };
    setView(root);
    m_panel = new View(root);
    m_panel->setObjectName(QStringLiteral("alertPanel"));
    m_panel->setBackgroundColor(palette::background);
    m_panel->setCornerRadius(m_cornerRadius);
    m_panel->setClipsToBounds(true);
    // Clicks on the panel stay on the panel.
    m_panel->setAttribute(Qt::WA_NoMousePropagation);

    if (m_header) {
        m_header->setParent(m_panel);
        m_header->show();
    } else {
        if (!title().isEmpty()) {
            auto *t = new Label(title(), m_panel);
            t->setObjectName(QStringLiteral("alertTitle"));
            t->setFont(Font::boldSystemFont(m_preferredStyle == Style::Alert ? 17 : 13));
            t->setTextColor(m_preferredStyle == Style::Alert ? palette::text : palette::textSheet);
            t->setTextAlignment(Qt::AlignCenter);
            t->setNumberOfLines(0);
        }
        if (!m_message.isEmpty()) {
            auto *m = new Label(m_message, m_panel);
            m->setObjectName(QStringLiteral("alertMessage"));
            m->setFont(Font::systemFont(13));
            m->setTextColor(m_preferredStyle == Style::Alert ? palette::textBody : palette::textSheet);
            m->setTextAlignment(Qt::AlignCenter);
            m->setNumberOfLines(0);
        }
    }
    for (int i = 0; i < m_actions.size(); ++i) {
        const auto &a = m_actions[i];
        // A sheet's cancel button is a child of the backdrop, not of the panel. layoutPanel tells
        // it from the others by that parent.
        auto *b =
            new Button(a->style() == AlertAction::Style::Cancel && m_preferredStyle == Style::ActionSheet
                           ? static_cast<QWidget *>(root)
                           : m_panel);
        // The number in the name is the action's index, by which layoutPanel finds the button.
        b->setObjectName(QStringLiteral("alertAction%1").arg(i));
        b->setTitle(a->title());
        // The action's own colour comes first, then the destructive colour, then the link colour.
        b->setTitleColor(a->titleTextColor().isValid()                   ? a->titleTextColor()
                         : a->style() == AlertAction::Style::Destructive ? palette::destructive
                                                                         : palette::link);
        b->setTitleColor(palette::disabled, ControlState::Disabled);
        b->setTitleFont(a->style() == AlertAction::Style::Cancel ? Font::boldSystemFont(17)
                                                                 : Font::systemFont(17));
        b->setBackgroundColor(palette::pressed, ControlState::Highlighted);
        b->setEnabled(a->isEnabled());
        b->setClickedHandler([self, i] {
            if (self)
                self->tapAction(i);
        });
        if (b->parentWidget() == root) {
            b->setBackgroundColor(palette::background);
            b->setCornerRadius(m_cornerRadius);
        }
    }
    root->setLayoutHandler([this](View *r) { layoutPanel(r); });
}

void AlertController::layoutPanel(View *root)
{
    const bool alert = m_preferredStyle == Style::Alert;
    int panelW = alert ? kAlertWidth : root->width() - 16;
    if (m_header) {
        // WA_Resized tells a size that was set from a widget's initial one. Without it, a 375 wide
        // root and the default edges of 52.5 give 270.
        const int headerW = m_header->testAttribute(Qt::WA_Resized) && m_header->width() > 0
                                ? m_header->width()
                                : int(root->width() - 2 * m_minEdge);
        panelW = headerW;
    }
    int y = 0;
    if (m_header) {
        const int h = m_header->testAttribute(Qt::WA_Resized) && m_header->height() > 0
                          ? m_header->height()
                          : m_header->sizeHint().height();
        m_header->setGeometry(0, 0, panelW, h);
        y = h;
    } else {
        // Without a title or a message the buttons start at the top: no empty header row.
        bool texts = false;
        for (const char *name : {"alertTitle", "alertMessage"}) {
            if (auto *l = m_panel->findChild<Label *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
                // 20 above the first text only. Title and message heights of 20 and 16 take y to
                // 46 and then 68, and the closing 14 makes it 82, which leaves 20 below the
                // message as well.
                if (!texts)
                    y = 20;
                texts = true;
                const QSize s = l->sizeThatFits(QSize(panelW - 32, QWIDGETSIZE_MAX));
                l->setGeometry(16, y, panelW - 32, s.height());
                y += s.height() + 6;
            }
        }
        if (texts)
            y += 14;
    }
    // Buttons: two side by side in an alert, else one per line; the sheet's cancel apart.
    QList<Button *> inPanel;
    Button *cancel = nullptr;
    for (int i = 0; i < m_actions.size(); ++i) {
        auto *b = root->findChild<Button *>(QStringLiteral("alertAction%1").arg(i));
        if (!b)
            continue;
        // Either parent is possible here because the search from the root also goes down into the
        // panel.
        if (b->parentWidget() == root)
            cancel = b;
        else
            inPanel.append(b);
    }
    // A hairline goes above each button except one at the panel's top edge.
    const int gap = y > 0 ? 1 : 0;
    if (alert && inPanel.size() == 2) {
        inPanel[0]->setGeometry(0, y + gap, panelW / 2, kButtonHeight);
        // At 270 wide the first button covers 0 to 134 and this one starts at 136 with a width of
        // 134; column 135 is left for the upright hairline.
        inPanel[1]->setGeometry(panelW / 2 + 1, y + gap, panelW - panelW / 2 - 1, kButtonHeight);
        y += kButtonHeight + gap;
    } else {
        for (Button *b : inPanel) {
            // Worked out anew for each button: the first may sit at 0 without a line, the ones
            // below it need a pixel for theirs. Sheet buttons are 56 high, like the cancel button.
            const int above = y > 0 ? 1 : 0;
            b->setGeometry(0, y + above, panelW, kButtonHeight + (alert ? 0 : 12));
            y += b->height() + above;
        }
    }
    // Hairlines above each button and between two side by side.
    for (View *old :
         m_panel->findChildren<View *>(QStringLiteral("alertSeparator"), Qt::FindDirectChildrenOnly))
        delete old;
    // The lines are made afresh on each layout, after the old ones were deleted; otherwise they
    // would pile up with every resize.
    for (Button *b : inPanel) {
        if (b->y() > 0) {
            auto *line = new View(m_panel);
            line->setObjectName(QStringLiteral("alertSeparator"));
            line->setBackgroundColor(palette::alertLine);
            line->setGeometry(b->x(), b->y() - 1, b->width(), 1);
        }
        if (b->x() > 0) {
            auto *v = new View(m_panel);
            v->setObjectName(QStringLiteral("alertSeparator"));
            v->setBackgroundColor(palette::alertLine);
            v->setGeometry(b->x() - 1, b->y(), 1, b->height());
        }
    }
    // The header was the panel's first child, so buttons and lines made later would lie over it.
    if (m_header)
        m_header->raise();
    const int bottomSafe = int(Screen::safeAreaInsets().bottom());
    if (alert) {
        m_panel->setGeometry((root->width() - panelW) / 2, (root->height() - y) / 2, panelW, y);
    } else {
        // With a root 812 high and a safe area of 34, bottom is 778. The cancel button then starts
        // at 722, and the panel ends at 714, 8 above it.
        int bottom = root->height() - std::max(8, bottomSafe);
        if (cancel) {
            cancel->setGeometry(8, bottom - 56, root->width() - 16, 56);
            bottom -= 56 + 8;
        }
        m_panel->setGeometry((root->width() - panelW) / 2, bottom - y, panelW, y);
    }
}

} // namespace platform
