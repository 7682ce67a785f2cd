/*
 * Shows a heading over a button grid and turns a tap into changes of the buttons and their
 * entries. configItemCell stores the list and rebuilds the grid; itemButtonClick then finds the
 * entry by the button's tag.
 */
#include "ui/QVFilterItemCell.h"

#include "platform/ui/Font.h"
#include "ui/QVFilterChoiceGrid.h"
#include "ui/UIColorTheme.h"

QVFilterItemCell::QVFilterItemCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVFilterItemCell"));
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(13));
    m_titleLabel->setTextColor(Theme::textBlackColor());
}

void QVFilterItemCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_titleLabel->setFrame(20, 0, std::max(0, contentView()->width() - 20), 40);
}

void QVFilterItemCell::configItemCell(const QVMapMenuNameList &list, const QString &title,
                                      const QVMapMenuDataItemPtr &dataItem)
{
    m_dataItem = dataItem;
    m_itemList = list;
    m_titleLabel->setText(title);
    QVFilterChoiceGrid::rebuild(contentView(), m_btnList, m_itemList, 40 + 8,
                                [this](platform::Button *b) { itemButtonClick(b); });
}

void QVFilterItemCell::itemButtonClick(platform::Button *button)
{
    const int t = button->tag();
    // Single choice needs a data item that is not multiple; with no data item the tap toggles.
    // Tapping the selected button of a single choice leaves it selected.
    if (m_dataItem && !m_dataItem->multiple()) {
        QVFilterChoiceGrid::selectOnly(m_btnList, m_itemList, t);
        return;
    }
    // Button and entry each flip their own flag; they start out equal because rebuild copied the
    // entry's flag to the button.
    button->setSelected(!button->isSelected());
    if (t >= 0 && t < int(m_itemList.size()) && m_itemList[size_t(t)])
        m_itemList[size_t(t)]->setSelected(!m_itemList[size_t(t)]->selected());
}
