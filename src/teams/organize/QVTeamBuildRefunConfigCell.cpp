/*
 * Edits one refund rule in two rows, a number box with text around it in each. commonInit builds
 * the views once, configList binds a shared rule and copies its texts into the fields, and
 * qv_textFieldTextChange writes each edit back into that same rule before telling the listener.
 * Because the rule object is shared with the owner's list, the owner sees new values without
 * asking the cell.
 */
#include "teams/organize/QVTeamBuildRefunConfigCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QFontMetricsF>

namespace {
constexpr double kBoxW = 70, kBoxH = 32, kTop = 15, kGap = 9, kBoxLeft = 98, kTitleLeft = 49;
constexpr double kLabelFont = 14;

// The label's font shrinks until its text fits the width it was given.
void fitFont(platform::Label *label, double width)
{
    // Each call starts again from 14, so a label that once shrank grows back when the cell gets
    // wider. The size drops by 0.5 at a time and stops at 8 even if the text is still too wide,
    // which limits the loop to 12 steps.
    double size = kLabelFont;
    QFont f = platform::Font::systemFont(size);
    while (size > 8 && QFontMetricsF(f).horizontalAdvance(label->text()) > width) {
        size -= 0.5;
        f = platform::Font::systemFont(size);
    }
    label->setFont(f);
}
} // namespace

QVTeamBuildRefunConfigCell::QVTeamBuildRefunConfigCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    commonInit();
}

QVTextField *QVTeamBuildRefunConfigCell::makeField(const QString &name, QWidget *box)
{
    auto *field = new QVTextField(box);
    field->setObjectName(name);
    field->setTextFieldType(1);
    field->setMaxLength(3);
    field->setFont(CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)));
    field->setAlignment(Qt::AlignCenter);
    // Both fields report to the cell itself, which tells them apart by pointer in
    // qv_textFieldTextChange.
    field->setQvDelegate(this);
    return field;
}

void QVTeamBuildRefunConfigCell::commonInit()
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Qt::white);
    auto *del = new platform::Button(contentView());
    del->setObjectName(QStringLiteral("deleteBtn"));
    del->setImageNamed(QStringLiteral("icon_commom_delete"));
    del->setClickedHandler([this] { clickDeleteBtn(); });
    m_deleteBtn = del;

    auto makeLabel = [this](const QString &text, const QString &name) {
        auto *l = new platform::Label(text, contentView());
        l->setObjectName(name);
        l->setFont(platform::Font::systemFont(kLabelFont));
        l->setTextColor(Theme::textDarkGrayColor());
        return l;
    };
    auto makeBox = [this](const QString &name) {
        auto *box = new platform::View(contentView());
        box->setObjectName(name);
        box->setBorderWidth(0.5);
        box->setBorderColor(Theme::tableViewSeparatorColor());
        box->setCornerRadius(16);
        box->setClipsToBounds(true);
        return box;
    };
    m_beforeLabel = makeLabel(QStringLiteral("活动前"), QStringLiteral("beforeLabel"));
    m_hourBox = makeBox(QStringLiteral("hourBoxView"));
    m_hourTextField = makeField(QStringLiteral("hourTextField"), m_hourBox);
    m_hourTailLabel =
        makeLabel(QStringLiteral("小时(含)以上退出组队，收取"), QStringLiteral("hourTailLabel"));
    m_feeLabel = makeLabel(QStringLiteral("报名费"), QStringLiteral("feeLabel"));
    m_persentBox = makeBox(QStringLiteral("persentBoxView"));
    m_persentTextField = makeField(QStringLiteral("persentTextField"), m_persentBox);
    m_persentTailLabel = makeLabel(QStringLiteral("%违约费；"), QStringLiteral("persentTailLabel"));

    auto *line = new platform::ImageView(contentView());
    line->setObjectName(QStringLiteral("lineView"));
    line->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_lineView = line;
}

void QVTeamBuildRefunConfigCell::configList(const std::shared_ptr<QVTeamBuildRefunConfigItem> &item)
{
    // The new rule is bound before the fields are filled, so a change reported during the filling
    // goes to it and not to the rule shown before. A null rule empties both fields.
    m_configItem = item;
    m_hourTextField->setText(item ? item->hour() : QString());
    m_persentTextField->setText(item ? item->persent() : QString());
}

void QVTeamBuildRefunConfigCell::qv_textFieldTextChange(QVTextField *field)
{
    if (m_configItem) {
        // A field other than the hour field counts as the percent field, so a third field would
        // need a branch of its own.
        if (field == m_hourTextField)
            m_configItem->setHour(field->text());
        else
            m_configItem->setPersent(field->text());
    }
    // Runs after the rule has been updated, because the listener reads the rules to decide whether
    // they can be confirmed. It also runs when no rule is bound.
    if (textDidChangedBlock)
        textDidChangedBlock();
}

void QVTeamBuildRefunConfigCell::clickDeleteBtn()
{
    // Hands out the bound rule and not a row number, which could be out of date after earlier
    // deletions.
    if (clickDeleteBtnBlock)
        clickDeleteBtnBlock(m_configItem);
}

void QVTeamBuildRefunConfigCell::beginFirstResponder()
{
    m_hourTextField->becomeFirstResponder();
}

double QVTeamBuildRefunConfigCell::fittingHeight(double)
{
    // 15 + 32 + 9 + 32 + 15 = 103, the same as kRowHeight; a change to one of these needs the
    // other to follow.
    return kTop + kBoxH + kGap + kBoxH + kTop;
}

void QVTeamBuildRefunConfigCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_deleteBtn->setFrame(8, (h - 44) / 2, 40, 44);
    const double y1 = kTop, y2 = kTop + kBoxH + kGap;
    // The text after the box starts at 98 + 70 + 7 = 175, so a width of 375 leaves it 375 - 15 -
    // 175 = 185.
    const double tailLeft = kBoxLeft + kBoxW + 7, tailW = std::max(0.0, w - 15 - tailLeft);
    m_hourBox->setFrame(kBoxLeft, y1, kBoxW, kBoxH);
    m_persentBox->setFrame(kBoxLeft, y2, kBoxW, kBoxH);
    // Fields are children of their boxes, so this frame is relative to the box: 12 free at each
    // side leaves 70 - 24 = 46.
    m_hourTextField->setFrame(12, 0, kBoxW - 24, kBoxH);
    m_persentTextField->setFrame(12, 0, kBoxW - 24, kBoxH);
    for (auto *l : {m_beforeLabel.data(), m_feeLabel.data()}) {
        l->setFont(platform::Font::systemFont(kLabelFont));
        const double lw = l->sizeHint().width();
        l->setFrame(kTitleLeft, (l == m_beforeLabel ? y1 : y2), lw, kBoxH);
    }
    fitFont(m_hourTailLabel, tailW);
    fitFont(m_persentTailLabel, tailW);
    m_hourTailLabel->setFrame(tailLeft, y1, tailW, kBoxH);
    m_persentTailLabel->setFrame(tailLeft, y2, tailW, kBoxH);
    m_lineView->setFrame(50, h - 0.5, std::max(0.0, w - 50 - 15), 0.5);
}
