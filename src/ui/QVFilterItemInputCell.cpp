/*
 * Keeps a typed price range and a grid of preset ranges as two exclusive ways to set one filter.
 * configInputCell loads the stored prices into the fields and rebuilds the presets. A tap on a
 * preset empties the fields and the data item's prices before it selects; starting to edit a field
 * clears the presets, and each reported text change is written to the data item. The fields report
 * through the delegate calls, and their tags tell minimum from maximum.
 */
#include "ui/QVFilterItemInputCell.h"

#include "platform/ui/Font.h"
#include "ui/QVFilterChoiceGrid.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr double kHeading = 40;
constexpr double kInputTop = kHeading + 8;
constexpr double kInputHeight = 48;
} // namespace

QVFilterItemInputCell::QVFilterItemInputCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVFilterItemInputCell"));
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(QStringLiteral("价格区间"), contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(13));
    m_titleLabel->setTextColor(Theme::textBlackColor());

    m_inputContainerView = new platform::View(contentView());
    m_inputContainerView->setObjectName(QStringLiteral("inputContainerView"));
    // Tag 1 marks the minimum; qv_textFieldTextChange takes any other tag as the maximum.
    auto field = [this](const QString &placeholder, int tag, const QString &name) {
        auto *f = new QVTextField(m_inputContainerView);
        f->setObjectName(name);
        f->setMaxLength(15);
        f->setTextColor(Theme::textBlackColor());
        f->setTextFieldType(3);
        f->setPlaceholder(placeholder);
        f->setTag(tag);
        f->setQvDelegate(this);
        f->setFont(platform::Font::systemFont(13));
        return f;
    };
    m_minTextField = field(QStringLiteral("最低价格"), 1, QStringLiteral("minTextField"));
    m_maxTextField = field(QStringLiteral("最高价格"), 2, QStringLiteral("maxTextField"));
    m_minLine = new platform::View(m_inputContainerView);
    m_maxLine = new platform::View(m_inputContainerView);
    m_minLine->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_maxLine->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_toLabel = new platform::Label(QStringLiteral("至"), m_inputContainerView);
    m_toLabel->setFont(platform::Font::systemFont(13));
    m_toLabel->setTextColor(Theme::textBlackColor());
    m_toLabel->setTextAlignment(Qt::AlignCenter);
}

void QVFilterItemInputCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_titleLabel->setFrame(20, 0, std::max(0.0, w - 20), kHeading);
    m_inputContainerView->setFrame(0, kInputTop, w, kInputHeight);
    // 55 is the gap for the "至" label: a width of 375 gives fields of 140, from 20 to 160 and from
    // 215 to 355. A cell narrower than 95 gives a width of 0, not a negative one.
    const double fieldW = std::max(0.0, (w - 40 - 55) / 2.0);
    m_minTextField->setFrame(20, 0, fieldW, kInputHeight);
    m_maxTextField->setFrame(w - 20 - fieldW, 0, fieldW, kInputHeight);
    // Half a point would round away on the pixel grid: the lines take the last whole one.
    m_minLine->setFrame(20, kInputHeight - 1, fieldW, 1);
    m_maxLine->setFrame(w - 20 - fieldW, kInputHeight - 1, fieldW, 1);
    m_toLabel->setFrame(0, 0, w, kInputHeight);
    // The label spans the whole row to centre its text in the gap; left on top, it would cover the
    // fields and could take their clicks.
    m_toLabel->lower();
}

void QVFilterItemInputCell::configInputCell(const QVMapMenuDataItem::List<QVMapPriceRangeItem> &list,
                                            const QVMapMenuDataItemPtr &dataItem)
{
    m_dataItem = dataItem;
    m_list = list;
    m_minTextField->setText(dataItem ? dataItem->minPrice() : QString());
    m_maxTextField->setText(dataItem ? dataItem->maxPrice() : QString());
    // The grid takes a list of another type, but its pointers lead to the same presets as m_list,
    // so selecting through m_list reaches them. The first button is at 48 + 48 + 15 = 111.
    QVFilterChoiceGrid::rebuild(contentView(), m_btnList, QVMapMenuNameList(m_list.begin(), m_list.end()),
                                kInputTop + kInputHeight + 15,
                                [this](platform::Button *b) { itemButtonClick(b); });
}

void QVFilterItemInputCell::itemButtonClick(platform::Button *button)
{
    m_minTextField->resignFirstResponder();
    m_maxTextField->resignFirstResponder();
    m_minTextField->setText(QString());
    m_maxTextField->setText(QString());
    // The emptied fields must not leave a typed range behind.
    if (m_dataItem) {
        m_dataItem->setMinPrice(QString());
        m_dataItem->setMaxPrice(QString());
    }
    const int t = button->tag();
    if (m_dataItem && !m_dataItem->multiple()) {
        QVFilterChoiceGrid::selectOnly(m_btnList, m_list, t);
        return;
    }
    // The entry takes the button's new state instead of flipping its own, so the two agree after
    // the tap whatever the flag was.
    button->setSelected(!button->isSelected());
    if (t >= 0 && t < int(m_list.size()) && m_list[size_t(t)])
        m_list[size_t(t)]->setSelected(button->isSelected());
}

void QVFilterItemInputCell::qv_textFieldDidBeginEditing(QVTextField *)
{
    // The start of editing is enough to drop the presets, before anything is typed; the stored
    // prices are not touched here.
    for (platform::Button *b : std::as_const(m_btnList))
        b->setSelected(false);
    for (const auto &preset : m_list)
        if (preset)
            preset->setSelected(false);
}

void QVFilterItemInputCell::qv_textFieldTextChange(QVTextField *field)
{
    if (!m_dataItem)
        return;
    if (field->tag() == 1)
        m_dataItem->setMinPrice(field->text());
    else
        m_dataItem->setMaxPrice(field->text());
}
