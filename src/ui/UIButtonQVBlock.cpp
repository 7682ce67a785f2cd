/*
 * Runs one stored callback for a button's events. The callback and the set of wired events live in
 * a holder object that is a child of the button; the connections use it as their context, so they
 * end with it. The callback is looked up when an event fires, so setting another one needs no new
 * connection.
 */
#include "ui/UIButtonQVBlock.h"

#include "platform/ui/Button.h"

#include <QCursor>
#include <QObject>

namespace QVBlock {

namespace {

// Lives with the button: its callback and the events already wired.
class ButtonEventsHolder : public QObject {
public:
    explicit ButtonEventsHolder(platform::Button *button) : QObject(button)
    {
        setObjectName(QStringLiteral("qv_buttonEventsBlock"));
    }
    ButtonEventsBlock block;
    unsigned wired = 0;
};

ButtonEventsHolder *holder(const platform::Button *button, bool create)
{
    if (!button)
        return nullptr;
    auto *h = button->findChild<ButtonEventsHolder *>(QStringLiteral("qv_buttonEventsBlock"),
                                                      Qt::FindDirectChildrenOnly);
    if (!h && create)
        h = new ButtonEventsHolder(const_cast<platform::Button *>(button));
    return h;
}

} // namespace

void setQv_buttonEventsBlock(platform::Button *button, ButtonEventsBlock block)
{
    if (ButtonEventsHolder *h = holder(button, true))
        h->block = std::move(block);
}

ButtonEventsBlock qv_buttonEventsBlock(const platform::Button *button)
{
    ButtonEventsHolder *h = holder(button, false);
    return h ? h->block : ButtonEventsBlock();
}

void qv_blcokButtonClicked(platform::Button *button)
{
    // Works on a copy, so the callback may replace the stored one while it runs.
    if (ButtonEventsBlock block = qv_buttonEventsBlock(button))
        block(button);
}

void qv_addEventHandler(platform::Button *button, ButtonEventsBlock block, unsigned controlEvents)
{
    ButtonEventsHolder *h = holder(button, true);
    if (!h)
        return;
    h->block = std::move(block);
    // Only events not wired before are connected; a second connection would run the callback twice
    // per event. With TouchUpInside wired, a call for TouchDown and TouchUpInside connects just
    // pressed.
    const unsigned fresh = controlEvents & ~h->wired;
    h->wired |= controlEvents;
    auto fire = [button] { qv_blcokButtonClicked(button); };
    if (fresh & ControlEventTouchDown)
        QObject::connect(button, &QAbstractButton::pressed, h, fire);
    if (fresh & ControlEventTouchUpInside)
        QObject::connect(button, &QAbstractButton::clicked, h, fire);
    // released also comes when the button is let go inside, so the cursor's position decides.
    if (fresh & ControlEventTouchUpOutside)
        QObject::connect(button, &QAbstractButton::released, h, [button] {
            if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                qv_blcokButtonClicked(button);
        });
    if (fresh & ControlEventValueChanged)
        QObject::connect(button, &QAbstractButton::toggled, h, fire);
}

} // namespace QVBlock
