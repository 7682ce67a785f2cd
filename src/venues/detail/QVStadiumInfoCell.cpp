/*
 * Builds, lays out and measures the text rows of the venue information list. configList works out
 * from the index path which role the row has, shows or hides the icon, title and hairlines, and
 * puts the result of one of the static text builders into the info label. fittingHeight then
 * measures that label for a given width, so it has to follow configList. Its insets mirror those
 * of layoutSubviews; change them together, or the text is cut off or leaves a gap.
 */
#include "venues/detail/QVStadiumInfoCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"

namespace {

constexpr double kLineSpacing = 6;

// Sets just the name and colour; layoutSubviews gives the view its height of 1.
platform::ImageView *makeHairline(QWidget *parent, const QString &name)
{
    auto *v = new platform::ImageView(parent);
    v->setObjectName(name);
    v->setBackgroundColor(Theme::tableViewSeparatorColor());
    return v;
}

} // namespace

QVStadiumInfoCell::QVStadiumInfoCell(QWidget *parent) : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVStadiumInfoCell"));
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Qt::white);
    m_topLineView = makeHairline(contentView(), QStringLiteral("topLineView"));
    m_iconView = new platform::ImageView(contentView());
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(14));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_infoLabel = new platform::Label(contentView());
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setFont(platform::Font::systemFont(12));
    m_infoLabel->setTextColor(Theme::textBlackColor());
    m_infoLabel->setNumberOfLines(0);
    m_bottomLineView = makeHairline(contentView(), QStringLiteral("bottomLineView"));
}

platform::AttributedString QVStadiumInfoCell::businessText(const std::shared_ptr<QVMapStadiumItem> &item)
{
    // The two-argument arg fills both markers in one pass, so a percent sign in the weekday text
    // is not taken for a marker. A null item leaves the list empty and the text blank.
    QStringList lines;
    if (item)
        for (const auto &b : item->businessList())
            if (b)
                lines.append(QStringLiteral("%1 %2").arg(b->weekStr(), b->time()));
    platform::AttributedString text(lines.join(QLatin1Char('\n')));
    text.setLineSpacing(kLineSpacing);
    return text;
}

platform::AttributedString QVStadiumInfoCell::courtsText(const std::shared_ptr<QVMapStadiumItem> &item,
                                                         const QString &currentBallId)
{
    std::shared_ptr<QVBaseBallItem> current;
    QStringList others;
    if (item)
        for (const auto &ball : item->ballList()) {
            if (!ball)
                continue;
            // The first sport with the wanted id becomes the current one. A second entry with that
            // id goes to the others, since current is then already set.
            if (!current && ball->ballId() == currentBallId)
                current = ball;
            else
                others.append(ball->ballName());
        }
    platform::AttributedString text;
    if (!current) {
        // Opened without one of the venue's sports: all of them are other sports, and
        // there is no first line to fill.
        if (!others.isEmpty()) {
            text.append(QStringLiteral("其他项目：%1").arg(others.join(QStringLiteral("、"))));
            text.setLineSpacing(kLineSpacing);
        }
        return text;
    }
    // For a current sport 羽毛球 with 6 courts beside 篮球 and 网球, the text is "羽毛球场地数：6片" and, on a
    // second line, "其他项目：篮球、网球".
    text.append(QStringLiteral("%1场地数：%2片").arg(current->ballName()).arg(current->placeNumber()));
    if (!others.isEmpty()) {
        text.append(QStringLiteral("\n"));
        text.append(QStringLiteral("其他项目：%1").arg(others.join(QStringLiteral("、"))));
        text.setLineSpacing(kLineSpacing);
    }
    return text;
}

platform::AttributedString QVStadiumInfoCell::facilitiesText(const std::shared_ptr<QVMapStadiumItem> &item)
{
    QStringList lines;
    if (item)
        for (const auto &category : item->stadiumServiceList()) {
            if (!category)
                continue;
            QStringList names;
            for (const auto &sub : category->subList())
                if (sub)
                    names.append(sub->name());
            QString joined = names.join(QStringLiteral("、"));
            // A category whose entries are missing or null still gets its line, with the
            // placeholder after the colon.
            if (joined.isEmpty())
                joined = QStringLiteral("暂无描述");
            lines.append(QStringLiteral("%1：").arg(category->name()) + joined);
        }
    platform::AttributedString text(lines.join(QLatin1Char('\n')));
    text.setLineSpacing(kLineSpacing);
    return text;
}

platform::AttributedString QVStadiumInfoCell::bookingText(const std::shared_ptr<QVMapStadiumItem> &item)
{
    platform::AttributedString text(QStringLiteral("预定方式：APP、小程序\n"));
    // A null item yields 0 days instead of failing.
    text.append(QStringLiteral("预定时间：可提前%1天\n").arg(item ? item->bookingTime() : 0));
    const auto config = item ? item->unsubscribeConfigItem() : nullptr;
    QString rules;
    // Rules are collected just for a refund value of 1. Without a config, with another value or
    // with no rule texts, rules stays empty and the line says that no refund is given.
    if (config && config->refund() == 1) {
        for (const auto &rule : config->ruleList())
            if (rule)
                rules += rule->text() + QLatin1Char('\n');
        // Takes off the newline after the last rule; on an empty string chop does nothing.
        rules.chop(1);
    }
    text.append(rules.isEmpty() ? QStringLiteral("退订规则：不可退")
                                : QStringLiteral("退订规则：%1").arg(rules));
    return text;
}

void QVStadiumInfoCell::configList(const std::shared_ptr<QVMapStadiumItem> &item,
                                   const QString &currentBallId, const platform::IndexPath &indexPath)
{
    const bool titled = indexPath.row == 0 && (indexPath.section == 0 || indexPath.section == 1);
    // This count repeats the one in QVStadiumInfoController::numberOfRowsInSection and must stay
    // equal to it. With services, row 1 is facilities and row 2 booking; without them, row 1 is
    // booking.
    const int rows = item && !item->stadiumServiceList().empty() ? 3 : 2;
    const bool facilities = indexPath.section == 1 && indexPath.row == 1 && rows == 3;
    const bool booking = indexPath.section == 1 && indexPath.row == rows - 1;

    m_iconView->setHidden(!titled);
    m_titleLabel->setHidden(!titled);
    m_topLineView->setHidden(!(indexPath.section == 1 && indexPath.row == 0));
    // In section 1 the line sits under the courts row and the facilities row; the booking row, the
    // last, has none.
    m_bottomLineView->setHidden(!(indexPath.section == 1 && (indexPath.row == 0 || facilities)));

    if (indexPath.section == 0) {
        m_iconView->setImageNamed(QStringLiteral("icon_stadium_detail_time"));
        m_titleLabel->setText(QStringLiteral("营业时间"));
        m_infoLabel->setAttributedText(businessText(item));
    } else if (indexPath.row == 0) {
        m_iconView->setImageNamed(QStringLiteral("icon_stadium_detail_info"));
        m_titleLabel->setText(QStringLiteral("场地情况"));
        m_infoLabel->setAttributedText(courtsText(item, currentBallId));
    } else if (facilities) {
        m_infoLabel->setAttributedText(facilitiesText(item));
    } else if (booking) {
        m_infoLabel->setAttributedText(bookingText(item));
    }
    // Whether the title is hidden moves the top of the text, so a reused cell has to be laid out
    // again even if its size stays the same.
    layoutSubviews();
}

double QVStadiumInfoCell::fittingHeight(int width) const
{
    // The 1.5 centres the title, 18 high, on the icon, 21 high, which gives 44.5 for a titled row.
    // A text 30 high then makes 44.5 + 30 + 15 = 89.5, rounded up to 90; layoutSubviews starts the
    // text at 45 and has 90 - 45 - 15 = 30 left for it.
    const double textTop = m_titleLabel->isHidden() ? 15 : 15 + (21 - 18) / 2.0 + 18 + 10;
    // The same width as the info label gets in layoutSubviews, so that lines wrap alike in both.
    const int textWidth = width - 44 - 15;
    // The huge height leaves the text free to grow, and 18 is the least a blank text takes up.
    const double textHeight = std::max(18, m_infoLabel->sizeThatFits(QSize(textWidth, 100000)).height());
    return std::ceil(textTop + textHeight + 15);
}

void QVStadiumInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    m_topLineView->setGeometry(15, 0, w - 15, 1);
    m_iconView->setGeometry(15, 15, 21, 21);
    m_titleLabel->setGeometry(44, 17, w - 44 - 15, 18);
    const int textTop = m_titleLabel->isHidden() ? 15 : 17 + 18 + 10;
    m_infoLabel->setGeometry(44, textTop, w - 44 - 15, std::max(18, h - textTop - 15));
    m_bottomLineView->setGeometry(45, h - 1, w - 45, 1);
}
