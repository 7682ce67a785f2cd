/*
 * Builds and runs the two stepper rows. build() creates both rows whatever the gender type and
 * hides the one not admitted, so later code can use every control without checking. Each count
 * goes through its setter into refresh(), which redraws numbers and button states. Only the click
 * methods go on to changed(), so counts set from code are not reported to the owner.
 */
#include "teams/join/QVPeopleCountView.h"

#include "core/account/QVAccountManager.h"
#include "core/util/QVCalculateHelper.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace {
// heightForGenderType() must keep up with these values. The buttons of a single row end at 14 + 12
// + 15 = 41 of its 54; the second row starts at 14 + 24 + 17 = 55 and its buttons end at 82 of 98.
constexpr double kTitleTop = 14, kTitleLeft = 12, kTitleHeight = 24, kRowGap = 17;
constexpr double kBtn = 30, kCountWidth = 31, kRight = 10;
} // namespace

QVPeopleCountView::QVPeopleCountView(QWidget *parent) : platform::View(parent)
{
    // The maximum is still 0 here, so both plus buttons start disabled. setMaxCount() only stores
    // its value; the buttons follow when a count is next set.
    build();
}

QVPeopleCountView::QVPeopleCountView(bool existPrice, const QString &boyPrice, const QString &girlPrice,
                                     uint genderType, qint32 maxCount, QWidget *parent)
    : platform::View(parent), m_existPrice(existPrice), m_boyPrice(boyPrice), m_girlPrice(girlPrice),
      m_genderType(genderType), m_maxCount(maxCount)
{
    // Runs after the members are set, because build() reads the prices, gender type and maximum
    // just once.
    build();
}

// Joins icon, word and, when prices exist, the price in brackets. A price of "0" gives 男(免费) for
// men.
platform::AttributedString QVPeopleCountView::titleFor(bool boy, const QString &price) const
{
    const QFont system = platform::Font::systemFont(15);
    const QColor black = Theme::textBlackColor();
    platform::AttributedString text;
    text.appendImage(platform::Image::named(boy ? QStringLiteral("icon_common_sex_boy")
                                                : QStringLiteral("icon_common_sex_girl")),
                     QSizeF(20, 20), -4);
    text.append(QStringLiteral(" "), {system, black});
    const QString word = boy ? QStringLiteral("男") : QStringLiteral("女");
    if (!m_existPrice) {
        text.append(word, {system, black});
        return text;
    }
    // Empty or non-numeric text reads as 0: free.
    const float value = price.toFloat();
    // A negative price takes the free branch too.
    if (value > 0) {
        text.append(word + QStringLiteral("("), {system, black});
        // The amount is a piece of its own because it has its own font, with the system font as
        // fallback when the custom one is unavailable.
        text.append(QVCalculateHelper::formatFloat(value),
                    {CustomFont::kvRegularOfSize(16).value_or(platform::Font::systemFont(16)), black});
        text.append(QStringLiteral("元/人)"), {system, black});
    } else {
        text.append(word + QStringLiteral("(免费)"), {system, black});
    }
    return text;
}

void QVPeopleCountView::build()
{
    const QFont countFont = CustomFont::kvBoldOfSize(15).value_or(platform::Font::boldSystemFont(15));
    // Creates one row and stores its controls through the references. The prefix gives names such
    // as "boyAddBtn" and "girlCountLabel".
    auto makeRow = [&](bool boy, QPointer<platform::Label> &title, QPointer<platform::Button> &minus,
                       QPointer<platform::Label> &count, QPointer<platform::Button> &plus) {
        const QString prefix = boy ? QStringLiteral("boy") : QStringLiteral("girl");
        title = new platform::Label(this);
        title->setObjectName(prefix + QStringLiteral("TitleLabel"));
        title->setFont(platform::Font::systemFont(15));
        title->setAttributedText(titleFor(boy, boy ? m_boyPrice : m_girlPrice));
        minus = new platform::Button(this);
        minus->setObjectName(prefix + QStringLiteral("SubtractBtn"));
        minus->setImageNamed(QStringLiteral("icon_common_subtract_enable"));
        count = new platform::Label(this);
        count->setObjectName(prefix + QStringLiteral("CountLabel"));
        count->setTextColor(Theme::textBlackColor());
        count->setFont(countFont);
        count->setTextAlignment(Qt::AlignCenter);
        plus = new platform::Button(this);
        plus->setObjectName(prefix + QStringLiteral("AddBtn"));
        plus->setImageNamed(QStringLiteral("icon_common_add_enable"));
        // Only plus needs a disabled picture: at its limit minus is hidden instead.
        plus->setImageNamed(QStringLiteral("icon_common_add_disable"), platform::ControlState::Disabled);
    };
    makeRow(true, m_boyTitleLabel, m_boySubtractBtn, m_boyCountLabel, m_boyAddBtn);
    makeRow(false, m_girlTitleLabel, m_girlSubtractBtn, m_girlCountLabel, m_girlAddBtn);
    // Becomes null when the view is destroyed, so a handler that runs after that does nothing.
    QPointer<QVPeopleCountView> self(this);
    m_boySubtractBtn->setClickedHandler([self] {
        if (self)
            self->clickBoySubtractBtn();
    });
    m_boyAddBtn->setClickedHandler([self] {
        if (self)
            self->clickBoyAddBtn();
    });
    m_girlSubtractBtn->setClickedHandler([self] {
        if (self)
            self->clickGirlSubtractBtn();
    });
    m_girlAddBtn->setClickedHandler([self] {
        if (self)
            self->clickGirlAddBtn();
    });

    auto hideRow = [](platform::Label *title, platform::Button *minus, platform::Label *count,
                      platform::Button *plus) {
        title->setHidden(true);
        minus->setHidden(true);
        count->setHidden(true);
        plus->setHidden(true);
    };
    if (m_genderType == 1)
        hideRow(m_girlTitleLabel, m_girlSubtractBtn, m_girlCountLabel, m_girlAddBtn);
    else if (m_genderType == 2)
        hideRow(m_boyTitleLabel, m_boySubtractBtn, m_boyCountLabel, m_boyAddBtn);
    // Set last, since refresh() needs all the controls and decides again whether each minus shows.
    // The owner is not told of these first counts and has to read them from the getters.
    const auto [boys, girls] = startingCounts(m_genderType);
    setBoyCount(boys);
    setGirlCount(girls);
}

std::pair<qint32, qint32> QVPeopleCountView::startingCounts(uint genderType)
{
    if (genderType == 1)
        return {1, 0};
    if (genderType == 2)
        return {0, 1};
    // With nobody signed in the count starts with one man.
    const auto account = QVAccountManager::currentAccount();
    return account && account->gender == 2 ? std::pair<qint32, qint32>{0, 1}
                                           : std::pair<qint32, qint32>{1, 0};
}

void QVPeopleCountView::layoutSubviews()
{
    platform::View::layoutSubviews();
    const double w = width();
    auto placeRow = [w](double top, platform::Label *title, platform::Button *minus, platform::Label *count,
                        platform::Button *plus) {
        // Controls are placed from the right edge. At a width of 375, plus starts at 335, the
        // count at 304 and minus at 274; the title runs from 12 to 244, one button's width short
        // of minus. Below a width of 143 the title's width is held at 0 rather than going
        // negative.
        const double centre = top + kTitleHeight / 2;
        plus->setFrame(w - kRight - kBtn, centre - kBtn / 2, kBtn, kBtn);
        count->setFrame(w - kRight - kBtn - kCountWidth, centre - kBtn / 2, kCountWidth, kBtn);
        minus->setFrame(w - kRight - kBtn - kCountWidth - kBtn, centre - kBtn / 2, kBtn, kBtn);
        title->setFrame(kTitleLeft, top, std::max(0.0, w - kTitleLeft - kRight - 3 * kBtn - kCountWidth),
                        kTitleHeight);
    };
    const double second = kTitleTop + kTitleHeight + kRowGap;
    // The women's row moves up to the first position when it is the only one, leaving no gap where
    // the men's row would be.
    if (m_genderType == 2) {
        placeRow(kTitleTop, m_girlTitleLabel, m_girlSubtractBtn, m_girlCountLabel, m_girlAddBtn);
        return;
    }
    placeRow(kTitleTop, m_boyTitleLabel, m_boySubtractBtn, m_boyCountLabel, m_boyAddBtn);
    if (m_genderType != 1)
        placeRow(second, m_girlTitleLabel, m_girlSubtractBtn, m_girlCountLabel, m_girlAddBtn);
}

// Takes the value as it is, without limiting it to 0 or the maximum.
void QVPeopleCountView::setBoyCount(qint32 n)
{
    m_boyCount = n;
    refresh();
}

void QVPeopleCountView::setGirlCount(qint32 n)
{
    m_girlCount = n;
    refresh();
}

void QVPeopleCountView::refresh()
{
    // Does nothing until both count labels exist.
    if (!m_boyCountLabel || !m_girlCountLabel)
        return;
    m_boyCountLabel->setText(QString::number(m_boyCount));
    m_girlCountLabel->setText(QString::number(m_girlCount));
    // build() hides a row once, but the lines below set the minus buttons' visibility on every
    // call, so they must take the gender type into account again.
    const bool boyRow = m_genderType != 2, girlRow = m_genderType != 1;
    // Hidden rows stay hidden whatever their counts.
    m_boySubtractBtn->setHidden(!boyRow || m_boyCount < 1);
    m_girlSubtractBtn->setHidden(!girlRow || m_girlCount < 1);
    // Both genders share one maximum: with 4 allowed, 2 + 1 leaves both plus buttons enabled and 2
    // + 2 disables both. The sum is made in 64 bits so that two large counts cannot overflow.
    const bool room = qint64(m_boyCount) + m_girlCount < m_maxCount;
    m_boyAddBtn->setEnabled(room);
    m_girlAddBtn->setEnabled(room);
}

// Called after the setter, so the owner sees labels and buttons already matching the counts it
// receives. Having no block set is allowed.
void QVPeopleCountView::changed()
{
    if (userCountChangedBlock)
        userCountChangedBlock(m_boyCount, m_girlCount);
}

// Checks no lower limit itself; it relies on refresh() hiding minus at 0. Code calling it directly
// must see to that.
void QVPeopleCountView::clickBoySubtractBtn()
{
    setBoyCount(m_boyCount - 1);
    changed();
}

void QVPeopleCountView::clickBoyAddBtn()
{
    setBoyCount(m_boyCount + 1);
    changed();
}

void QVPeopleCountView::clickGirlSubtractBtn()
{
    setGirlCount(m_girlCount - 1);
    changed();
}

// As with the men's plus, the upper limit is kept by the disabled button, not checked here.
void QVPeopleCountView::clickGirlAddBtn()
{
    setGirlCount(m_girlCount + 1);
    changed();
}
