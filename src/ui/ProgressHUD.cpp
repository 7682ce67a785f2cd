/*
 * Shows a panel over a host widget with a centred bezel holding an indicator, a label and a
 * details label. Showing a panel adds a new child to the host; setters for its content end in
 * layoutSubviews(), which measures the visible items and stacks them. Hiding, at once or after a
 * delay, runs through hideAnimated() to done(), which detaches the panel, runs the completion and
 * schedules deletion. Two flags carry this state: m_hiding from the start of a hide, and
 * m_finished once done() has run, after which showing and hiding do nothing.
 */
#include "ui/ProgressHUD.h"

#include "platform/Animations.h"
#include "platform/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

namespace {

constexpr double kSpacing = 4; // between the indicator and the two lines
constexpr double kBezelRadius = 5;
constexpr double kFadeSeconds = 0.3;
constexpr int kSpinnerSize = 37;

// The indeterminate spinner: twelve spokes, the brightest one turning while animations run.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("activityIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kSpinnerSize, kSpinnerSize);
        if (platform::Animations::enabled()) {
            auto *timer = new platform::Timer(this);
            // Twelve steps of a twelfth of a second make one turn a second.
            timer->start(1.0 / 12.0, true, [this] {
                m_phase = (m_phase + 1) % 12;
                update();
            });
        }
    }
    void setColor(const QColor &c)
    {
        m_color = c;
        update();
    }
    QSize sizeHint() const override { return QSize(kSpinnerSize, kSpinnerSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const double outer = std::min(width(), height()) / 2.0;
        for (int i = 0; i < 12; ++i) {
            QColor c = m_color;
            // Opacity climbs from 0.25 to 1 around the circle. At phase 0 spoke 0 gets 0.25 and
            // spoke 11 gets 0.25 + 0.75 * 11 / 11 = 1; at phase 1 the full one is spoke 0, so the
            // bright spoke moves clockwise. Adding 12 keeps the remainder from going negative.
            c.setAlphaF(c.alphaF() * (0.25 + 0.75 * double((i + 12 - m_phase) % 12) / 11.0));
            p.setPen(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.9));
            // The painter turns 30 degrees per spoke, so the same upright line serves all twelve.
            p.rotate(30);
        }
    }

private:
    QColor m_color = Qt::white;
    int m_phase = 0;
};

QSize naturalSize(QWidget *w)
{
    // A plain QWidget without a layout reports an invalid hint; its current size is used then.
    const QSize hint = w->sizeHint();
    return hint.isValid() ? hint : w->size();
}

} // namespace

ProgressHUD::ProgressHUD(QWidget *host) : platform::View(nullptr), m_host(host)
{
    setObjectName(QStringLiteral("ProgressHUD"));
    m_bezel = new platform::View(this);
    m_bezel->setObjectName(QStringLiteral("bezelView"));
    m_bezel->setCornerRadius(kBezelRadius);
    m_bezel->setClipsToBounds(true);
    m_bezel->setBackgroundColor(QColor(230, 230, 230, 230));

    m_label = new platform::Label(m_bezel);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(platform::Font::boldSystemFont(16));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(0);
    m_detailsLabel = new platform::Label(m_bezel);
    m_detailsLabel->setObjectName(QStringLiteral("detailsLabel"));
    m_detailsLabel->setFont(platform::Font::boldSystemFont(12));
    m_detailsLabel->setTextAlignment(Qt::AlignHCenter);
    m_detailsLabel->setNumberOfLines(0);
    // Needs both labels, as does the layout at the end of updateIndicator(), so they are created
    // first.
    setContentColor(m_contentColor);

    m_hideTimer = new platform::Timer(this);
    updateIndicator();

    if (host) {
        setParent(host);
        setGeometry(host->rect());
        // Lets the panel follow the host's size; done() takes the filter off again.
        host->installEventFilter(this);
    }
}

ProgressHUD::~ProgressHUD() = default;

ProgressHUD *ProgressHUD::showHUDAddedTo(QWidget *host, bool animated)
{
    if (!host)
        return nullptr;
    // Each call makes a new panel, even if the host already has one. The host owns it as its
    // parent until done() detaches it.
    auto *hud = new ProgressHUD(host);
    hud->showAnimated(animated);
    return hud;
}

ProgressHUD *ProgressHUD::HUDForView(QWidget *host)
{
    if (!host)
        return nullptr;
    const QObjectList kids = host->children();
    // Searched from the end because later children lie on top, so the topmost panel is found.
    // Panels that are fading out are passed over; one waiting for a delayed hide still counts.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *hud = qobject_cast<ProgressHUD *>(*it);
        if (hud && !hud->m_finished && !hud->m_hiding)
            return hud;
    }
    return nullptr;
}

void ProgressHUD::showAnimated(bool animated)
{
    if (m_finished)
        return;
    // The host may have changed size since construction, and the layout below centres the bezel in
    // this geometry.
    if (m_host)
        setGeometry(m_host->rect());
    show();
    raise();
    layoutSubviews();
    if (platform::Animator::willAnimate(animated, kFadeSeconds)) {
        // The guarded pointer turns null if the panel is deleted, for instance with its host,
        // while the fade still runs.
        QPointer<ProgressHUD> self(this);
        platform::Animator::animate(kFadeSeconds, this, [self](double t) {
            if (self && !self->m_finished)
                self->setAlpha(t);
        });
    }
}

void ProgressHUD::hideAnimated(bool animated)
{
    if (m_finished)
        return;
    // A hide that starts now replaces a scheduled one.
    m_hideTimer->stop();
    // A show that comes during the fade gets a panel of its own instead of this one,
    // which would take the new state away when the fade ends.
    const bool fading = m_hiding;
    m_hiding = true;
    // A second animated hide leaves the running fade alone, while one without animation goes on
    // and ends the panel early.
    if (fading && animated)
        return;
    if (!platform::Animator::willAnimate(animated, kFadeSeconds)) {
        done();
        return;
    }
    QPointer<ProgressHUD> self(this);
    // The fade starts from the current opacity: a panel hidden at 0.5 is at 0.25 halfway through,
    // with no jump to full.
    const double from = alpha();
    platform::Animator::animate(
        kFadeSeconds, this,
        [self, from](double t) {
            if (self && !self->m_finished)
                self->setAlpha(from * (1.0 - t));
        },
        [self] {
            if (self)
                self->done();
        });
}

void ProgressHUD::hideAnimated(bool animated, double afterDelay)
{
    if (m_finished)
        return;
    // m_hiding stays unset during the wait, so HUDForView() still finds the panel and
    // cancelScheduledHide() can keep it.
    m_hideTimer->start(afterDelay, false, [this, animated] { hideAnimated(animated); });
}

void ProgressHUD::cancelScheduledHide()
{
    // Stops a hide that is still waiting; a fade already under way goes on.
    m_hideTimer->stop();
}

bool ProgressHUD::isHideScheduled() const
{
    return m_hideTimer->isActive();
}

void ProgressHUD::removeNow()
{
    // Also cuts short a running fade, whose own call to done() then returns early.
    hideAnimated(false);
}

void ProgressHUD::done()
{
    if (m_finished)
        return;
    // Set before anything else, so a call back into the panel from the completion cannot finish it
    // twice.
    m_finished = true;
    m_hideTimer->stop();
    if (m_host)
        m_host->removeEventFilter(this);
    hide();
    // Detached before the completion runs, so a search of the host from there no longer meets this
    // panel.
    setParent(nullptr);
    // Moved into a local and cleared first, so the callback runs at most once and its captures are
    // released when this method returns.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion();
    // Deferred because this may run inside a callback of the panel's own timer or animation, and
    // deleting at once would destroy the object under it.
    deleteLater();
}

void ProgressHUD::setMode(Mode m)
{
    m_mode = m;
    updateIndicator();
}

QColor ProgressHUD::bezelColor() const
{
    return m_bezel->backgroundColor();
}

void ProgressHUD::setBezelColor(const QColor &c)
{
    m_bezel->setBackgroundColor(c);
}

void ProgressHUD::setContentColor(const QColor &c)
{
    m_contentColor = c;
    m_label->setTextColor(c);
    m_detailsLabel->setTextColor(c);
    // Recolours the built-in spinner; a custom view keeps its own colours. The cast gives null
    // when there is no indicator.
    if (auto *spinner = dynamic_cast<Spinner *>(m_indicator))
        spinner->setColor(c);
}

void ProgressHUD::setCustomView(QWidget *view)
{
    if (m_customView == view)
        return;
    if (m_customView) {
        // Cleared before the old view goes, since updateIndicator() and the layout would otherwise
        // use a pointer to a view due for deletion.
        if (m_indicator == m_customView)
            m_indicator = nullptr;
        m_customView->hide();
        // The replaced view is destroyed, so callers must not use it again. Passing null just
        // removes the current one.
        m_customView->deleteLater();
        m_customView->setParent(nullptr);
    }
    m_customView = view;
    // Owned from now on, whatever the mode: it goes with the panel even if never shown.
    if (m_customView) {
        m_customView->setParent(m_bezel);
        m_customView->hide();
    }
    updateIndicator();
}

void ProgressHUD::updateIndicator()
{
    // Spinner is made on entering Indeterminate and deleted on leaving it, whereas the custom view
    // is merely hidden and comes back with its mode. In other modes, or in CustomView without a
    // view, m_indicator ends up null and the panel shows text alone.
    auto *spinner = dynamic_cast<Spinner *>(m_indicator);
    if (m_mode == Mode::Indeterminate) {
        if (!spinner) {
            spinner = new Spinner(m_bezel);
            spinner->setColor(m_contentColor);
            m_indicator = spinner;
        }
        if (m_customView)
            m_customView->hide();
        spinner->show();
    } else {
        if (spinner) {
            delete spinner;
            m_indicator = nullptr;
        }
        if (m_mode == Mode::CustomView && m_customView) {
            m_customView->show();
            m_indicator = m_customView;
        } else {
            if (m_customView)
                m_customView->hide();
            m_indicator = nullptr;
        }
    }
    // The indicator's presence and size affect the bezel, so each change ends in a new layout.
    layoutSubviews();
}

void ProgressHUD::setSquare(bool on)
{
    m_square = on;
    layoutSubviews();
}

void ProgressHUD::setMargin(double m)
{
    m_margin = m;
    layoutSubviews();
}

void ProgressHUD::setMinSize(const QSizeF &s)
{
    m_minSize = s;
    layoutSubviews();
}

QString ProgressHUD::labelText() const
{
    return m_label->text();
}

void ProgressHUD::setLabelText(const QString &text)
{
    m_label->setText(text);
    layoutSubviews();
}

QString ProgressHUD::detailsLabelText() const
{
    return m_detailsLabel->text();
}

void ProgressHUD::setDetailsLabelText(const QString &text)
{
    m_detailsLabel->setText(text);
    layoutSubviews();
}

void ProgressHUD::setDetailsAttributedText(const platform::AttributedString &text)
{
    m_detailsLabel->setAttributedText(text);
    layoutSubviews();
}

bool ProgressHUD::hasDetailsAttributedText() const
{
    // Attributed text that is empty counts as none.
    return m_detailsLabel->hasAttributedText() && !m_detailsLabel->text().isEmpty();
}

QFont ProgressHUD::labelFont() const
{
    return m_label->font();
}

void ProgressHUD::setLabelFont(const QFont &f)
{
    m_label->setFont(f);
    layoutSubviews();
}

QFont ProgressHUD::detailsLabelFont() const
{
    return m_detailsLabel->font();
}

void ProgressHUD::setDetailsLabelFont(const QFont &f)
{
    m_detailsLabel->setFont(f);
    // Attributed text is set again once the new font is in place, before the layout measures it.
    if (m_detailsLabel->hasAttributedText())
        m_detailsLabel->setAttributedText(m_detailsLabel->attributedText());
    layoutSubviews();
}

void ProgressHUD::layoutSubviews()
{
    if (!m_bezel)
        return;
    // Leaves one margin inside and one outside the bezel on each side: a panel 320 wide with a
    // margin of 20 gives text 240, a bezel of 280 and 20 free at either edge. A narrow panel stops
    // at 0. The limit applies to the labels, not to the indicator.
    const double maxWidth = std::max(0.0, width() - 4 * m_margin);
    struct Item {
        QWidget *widget;
        QSize size;
    };
    QList<Item> items;
    if (m_indicator)
        items.append({m_indicator, naturalSize(m_indicator)});
    for (platform::Label *l : {m_label, m_detailsLabel}) {
        // An empty label is hidden and left out of the list, so it takes neither height nor
        // spacing.
        const bool visible = !l->text().isEmpty();
        l->setVisible(visible);
        if (visible) {
            QSize s = l->sizeThatFits(QSize(int(maxWidth), QWIDGETSIZE_MAX));
            s.setWidth(std::min(s.width(), int(maxWidth)));
            items.append({l, s});
        }
    }
    double contentW = 0, contentH = 0;
    for (const Item &it : items) {
        contentW = std::max(contentW, double(it.size.width()));
        contentH += it.size.height();
    }
    // Spacing goes between items: a 37 high spinner and a 20 high line make 37 + 4 + 20 = 61.
    if (items.size() > 1)
        contentH += kSpacing * (items.size() - 1);

    double bezelW = std::max(contentW + 2 * m_margin, m_minSize.width());
    double bezelH = std::max(contentH + 2 * m_margin, m_minSize.height());
    // The longer side is used for both, after the minimum size has been applied.
    if (m_square)
        bezelW = bezelH = std::max(bezelW, bezelH);
    const QRectF bezel((width() - bezelW) / 2.0, (height() - bezelH) / 2.0, bezelW, bezelH);
    m_bezel->setFrame(bezel);

    // Centres the stack when the minimum size or the square shape makes the bezel taller than its
    // content. For a content of 61 and a margin of 20 the bezel is 101 high, the spinner starts at
    // 20 and the line at 61.
    double y = (bezelH - contentH) / 2.0;
    for (const Item &it : items) {
        it.widget->setGeometry(
            QRect(qRound((bezelW - it.size.width()) / 2.0), qRound(y), it.size.width(), it.size.height()));
        y += it.size.height() + kSpacing;
    }
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && !m_finished)
        setGeometry(m_host->rect());
    // The host still receives its resize event.
    return platform::View::eventFilter(watched, event);
}

void ProgressHUD::mousePressEvent(QMouseEvent *e)
{
    // An accepted event is not passed on to the parent, so the host does not react to presses
    // while the panel covers it; release, move and wheel below work alike.
    e->accept();
}
void ProgressHUD::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}
void ProgressHUD::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
}
void ProgressHUD::wheelEvent(QWheelEvent *e)
{
    e->accept();
}
