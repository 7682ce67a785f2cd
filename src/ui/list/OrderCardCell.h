#pragma once

#include "core/util/QVSafeTimer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// An order as a white card: the court pill, the date and address lines and the court
// codes. The order rows and the paid orders after booking add their own lines and buttons.
class OrderCardBase : public platform::TableViewCell {
    Q_OBJECT
public:
    platform::View *bgView() const { return m_bgView; }
    platform::ImageView *siteContainerView() const { return m_siteContainerView; }
    platform::Label *siteLabel() const { return m_siteLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::View *numberContainerView() const { return m_numberContainerView; }
    platform::Label *numberLabel() const { return m_numberLabel; }

protected:
    static constexpr double kCardTop = 9, kPad = 15, kTagTop = 18, kTagHeight = 26;
    static constexpr double kDateHeight = 20, kAddressGap = 4, kAddressHeight = 16;
    static constexpr double kBtnWidth = 69, kBtnHeight = 26;

    OrderCardBase(const QString &reuseIdentifier, QWidget *parent);

    // The top of the date line, below the court pill when there is one.
    static double dateTop(bool hasPlace);
    static double addressBottom(bool hasPlace);
    // The card's height, the 9-point gap above it included, for content ending at bottom.
    static double cardHeight(double bottom, bool hasButtons, double buttonGap);
    // The top of the codes box, centred on the court pill.
    static double codeTop();

    void showSite(const QString &placeName, bool gray);
    void showCodes(bool shown, const QString &codes, bool gray, const QColor &grayBox);

    // The card, the court pill and the codes box.
    void layoutCard();
    // The date and address lines, full width; answers the address line's bottom.
    double layoutLines(bool hasPlace);

    QPointer<platform::View> m_bgView;
    QPointer<platform::ImageView> m_siteContainerView;
    QPointer<platform::Label> m_siteLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::View> m_numberContainerView;
    QPointer<platform::Label> m_numberLabel;
};

// The row of an order list: the card with a status line (the state or the payment
// countdown) and the outlined action buttons. It acts on nothing itself; OrderCardCellOf
// reports a button's order and action code. The court and team cards differ in what they
// show between and decide.
class OrderCardCell : public OrderCardBase {
    Q_OBJECT
public:
    std::function<void()> timeCountDoneBlock;
    QVSafeTimer *countdownTimer() const { return m_countdownTimer.get(); }
    // One countdown tick.
    virtual void countTime() = 0;

    platform::Label *statusLabel() const { return m_statusLabel; }
    // The action buttons, left to right as laid out.
    QList<platform::Button *> actionButtons() const;

    void prepareForReuse() override;

protected:
    OrderCardCell(const QString &reuseIdentifier, QWidget *parent);
    ~OrderCardCell() override;

    // The previous order's buttons and countdown go.
    void clearCard();
    // The button of an action code, titled.
    virtual platform::Button *buttonFor(int code) = 0;
    // The buttons of the codes, named by code; payCode's outlined green.
    void addButtons(const QList<int> &codes, int payCode);
    // The countdown ticks each second from now.
    void startCountdown();
    // The state text and the time left to deadline; at the end the line goes and
    // timeCountDoneBlock runs.
    void tick(qint64 deadline, const QString &stateName);

    // The card, the court pill, the codes box and the status line below it.
    void layoutTop();
    // Left codes from the left edge, right ones up to the right edge, on the line at y.
    void layoutButtons(double y, const QList<int> &left, const QList<int> &right);

    std::unique_ptr<QVSafeTimer> m_countdownTimer;
    QPointer<platform::Label> m_statusLabel;
};

// The order an OrderCardCell shows and reports.
template <class Item> class OrderCardCellOf : public OrderCardCell {
public:
    using OrderPtr = std::shared_ptr<Item>;
    OrderPtr orderItem() const { return m_orderItem; }
    std::function<void(const OrderPtr &, int code)> clickOperateBtnBlock;

protected:
    using OrderCardCell::OrderCardCell;
    void report(int code)
    {
        if (clickOperateBtnBlock)
            clickOperateBtnBlock(m_orderItem, code);
    }
    OrderPtr m_orderItem;
};
