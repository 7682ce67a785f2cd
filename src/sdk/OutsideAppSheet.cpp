/*
 * Shows a pending outside-app request as a dimmed widget with a panel at its bottom edge, and
 * passes the tapped choice's outcome to the callback it was given. present builds the sheet, lists
 * it in a file-wide list of weak pointers and slides it up; dismiss and sheetFor later find it
 * there by request id. A tap does not close the sheet by itself: that happens when dismiss is
 * called with its request id, which the default player does once the request is answered.
 */
#include "sdk/OutsideAppSheet.h"

#include "platform/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sdk {

namespace {

// The outside apps' own looks; they are not this app's theme.
struct AppLook {
    // Fills the header and the first choice button.
    QColor accent;
    QString name;
};

// Picks the header name and accent colour for an app id. An id that is unregistered, or registered
// with an empty name, shows the id itself, so the header still says which app is meant.
AppLook lookFor(const QString &appId)
{
    const auto app = OutsideApps::shared().app(appId);
    const QString name = app && !app->name.isEmpty() ? app->name : appId;
    if (appId == QLatin1String("wechat"))
        return {QColor(0x07, 0xC1, 0x60), name};
    // A prefix match, so longer ids that begin with alipay share this colour; the other ids must
    // match exactly.
    if (appId.startsWith(QLatin1String("alipay")))
        return {QColor(0x16, 0x77, 0xFF), name};
    if (appId == QLatin1String("location"))
        return {QColor(0x34, 0x78, 0xF6), name};
    return {QColor(0x55, 0x55, 0x55), name};
}

// Sheets currently presented. The pointers are weak because a sheet can be destroyed with its
// parent window, which leaves a null entry here; each reader has to check for that.
QList<QPointer<OutsideAppSheet>> &sheets()
{
    static QList<QPointer<OutsideAppSheet>> list;
    return list;
}

} // namespace

void OutsideAppSheet::present(const OutsideAppRequest &request, OutsideApps::Decide choose)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // no widgets: the request stays pending for a test to answer
    // Null when there is no key window; the sheet then becomes a top-level widget of its own and
    // takes the screen's size below.
    QWidget *host = platform::Window::keyWindow();
    auto *sheet = new OutsideAppSheet(request, std::move(choose), host);
    // Listed before it is shown, so dismiss and sheetFor can find it from here on.
    sheets().append(sheet);
    if (host)
        sheet->setGeometry(host->rect());
    else
        sheet->resize(platform::Screen::size().toSize());
    sheet->show();
    sheet->raise();
    sheet->slideIn();
}

// Runs after present has sized and shown the sheet, since the panel's path is computed from the
// sheet's height. Without animation it returns early and leaves the panel where layoutPanel put
// it, enabled.
void OutsideAppSheet::slideIn()
{
    // The outside app comes up over this one as an app switch does; until it is up it
    // takes no taps, so the rest of a double tap on the button that opened it cannot
    // answer it.
    if (!platform::Animator::willAnimate(true, kSlideSeconds))
        return;
    m_panel->setEnabled(false);
    // The sheet may be dismissed and deleted while it is still sliding, so both callbacks check
    // this weak pointer before touching it.
    QPointer<OutsideAppSheet> self(this);
    platform::Animator::animate(
        kSlideSeconds, this,
        [self](double t) {
            if (!self || !self->m_panel)
                return;
            const int h = self->m_panel->height();
            // Moves the panel's top from the sheet's bottom edge up to its resting place. With a
            // sheet 800 high and a panel 300 high, t = 0 gives 800, t = 0.5 gives 650 and t = 1
            // gives 500.
            self->m_panel->move(0, self->height() - int(t * h));
        },
        [self] {
            if (!self || !self->m_panel)
                return;
            // Settles the panel from the sheet's present size, which may have changed during the
            // slide, and only then lets it take taps.
            self->layoutPanel();
            self->m_panel->setEnabled(true);
        });
}

// Closes the sheet of this request; an id without a sheet changes nothing.
void OutsideAppSheet::dismiss(quint64 requestId)
{
    for (const QPointer<OutsideAppSheet> &s : sheets()) {
        if (s && s->m_requestId == requestId) {
            s->hide();
            // Deletion is deferred because this can run inside the click handler of one of the
            // sheet's own buttons; hiding first makes it vanish at once.
            s->deleteLater();
        }
    }
    // Done after the loop so the list does not change while it is iterated. Entries whose sheet is
    // already gone are dropped too.
    sheets().removeIf(
        [requestId](const QPointer<OutsideAppSheet> &s) { return !s || s->m_requestId == requestId; });
}

OutsideAppSheet *OutsideAppSheet::sheetFor(quint64 requestId)
{
    for (const QPointer<OutsideAppSheet> &s : sheets())
        if (s && s->m_requestId == requestId)
            return s;
    return nullptr;
}

// Builds the panel from top to bottom: header, title, detail if there is one, then one button per
// choice in the request's order.
OutsideAppSheet::OutsideAppSheet(const OutsideAppRequest &request, OutsideApps::Decide choose,
                                 QWidget *parent)
    : QWidget(parent), m_requestId(request.id)
{
    setObjectName(QStringLiteral("outsideAppSheet"));
    setAttribute(Qt::WA_StyledBackground, false);
    const AppLook look = lookFor(request.appId);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("outsideAppPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(pal);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *header = new QLabel(look.name, m_panel);
    header->setObjectName(QStringLiteral("outsideAppName"));
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(48);
    header->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold; background: %1;")
                              .arg(look.accent.name()));
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    // The bottom margin grows by the safe area: an inset of 34 gives 54, which keeps the last
    // button above it.
    body->setContentsMargins(20, 8, 20, 20 + int(platform::Screen::safeAreaInsets().bottom()));
    body->setSpacing(10);
    layout->addLayout(body);

    // The request's own words, plain and centred.
    auto addText = [this, body](const QString &text, const QString &name, const QString &style) {
        auto *label = new QLabel(text, m_panel);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        body->addWidget(label);
    };
    addText(request.title, QStringLiteral("outsideAppTitle"),
            QStringLiteral("color: #222222; font-size: 16px; font-weight: bold;"));
    if (!request.detail.isEmpty())
        addText(request.detail, QStringLiteral("outsideAppDetail"),
                QStringLiteral("color: #666666; font-size: 13px;"));
    bool first = true;
    // The buttons' handlers share one callback through this pointer, as it can be moved out of the
    // parameter only once.
    auto shared = std::make_shared<OutsideApps::Decide>(std::move(choose));
    for (const OutsideAppChoice &c : request.choices) {
        auto *b = new QPushButton(m_panel);
        b->setObjectName(QStringLiteral("outsideAppChoice_") + c.outcome);
        // The title is plain text: no ampersand shortcut.
        QString t = c.title;
        // In a button's text a single ampersand marks a shortcut and a doubled one shows as
        // itself, so A&B is set as A&&B.
        b->setText(t.replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setFixedHeight(44);
        // The first choice gets the filled accent style, the later ones a plain outline; the order
        // of the choices thus decides which one stands out.
        b->setStyleSheet(first
                             ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                              "border-radius: 6px; font-size: 16px; }")
                                   .arg(look.accent.name())
                             : QStringLiteral("QPushButton { background: white; color: #333333; border: 1px "
                                              "solid #DDDDDD; border-radius: 6px; font-size: 16px; }"));
        first = false;
        // Copied because the click comes after the constructor has returned, when the request that
        // c refers to may be gone.
        const QString outcome = c.outcome;
        connect(b, &QPushButton::clicked, this, [shared, outcome] {
            // Copy first: answering dismisses (and deletes) this sheet.
            auto decide = *shared;
            if (decide)
                decide(outcome);
        });
        body->addWidget(b);
    }
    layoutPanel();
}

// Rests the panel on the bottom edge, as wide as the sheet and as high as its contents ask. The
// constructor, each resize and the end of the slide come through here.
void OutsideAppSheet::layoutPanel()
{
    if (!m_panel)
        return;
    const int h = m_panel->sizeHint().height();
    m_panel->setGeometry(0, height() - h, width(), h);
}

void OutsideAppSheet::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutPanel();
}

// Dims whatever lies behind the panel with black at about half opacity (128 of 255).
void OutsideAppSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 128));
}

} // namespace sdk
