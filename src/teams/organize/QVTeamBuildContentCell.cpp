/*
 * Lays out up to three lines of caption, rounded input box and unit for the two fees and the head
 * count. configBoyPrice fills the fields, stores the gender rule and lays the row out again; the
 * stored rule then decides which lines show, where each one stands and how tall the row is. Typing
 * travels the other way: each field reports to the row as its delegate, and the row passes the
 * field's tag and text to textDidChangeBlock.
 */
#include "teams/organize/QVTeamBuildContentCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
constexpr double kBoxLeft = 94, kBoxWidth = 132, kBoxHeight = 44, kFirstTop = 19, kGap = 14, kBottom = 18;
constexpr double kLabelLeft = 15, kUnitGap = 7, kFieldInset = 20;

double textWidth(const platform::Label *l)
{
    return std::ceil(QFontMetricsF(l->font()).horizontalAdvance(l->text()));
}
} // namespace

QVTeamBuildContentCell::QVTeamBuildContentCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new platform::Label(text, contentView());
        l->setObjectName(name);
        l->setFont(platform::Font::systemFont(15));
        l->setTextColor(Theme::textBlackColor());
        return l;
    };
    m_boyLabel = label(QStringLiteral("boyLabel"), QStringLiteral("金额:男士"));
    m_girlLabel = label(QStringLiteral("girlLabel"), QStringLiteral("女士"));
    m_numberLabel = label(QStringLiteral("numberLabel"), QStringLiteral("人数上限:"));
    m_boyUnitLabel = label(QStringLiteral("boyUnitLabel"), QStringLiteral("元/人"));
    m_girlUnitLabel = label(QStringLiteral("girlUnitLabel"), QStringLiteral("元/人"));
    m_personLabel = label(QStringLiteral("personLabel"), QStringLiteral("人"));
    m_boyView = factoryInputViewWithTag(0);
    m_boyView->setObjectName(QStringLiteral("boyView"));
    m_girlView = factoryInputViewWithTag(1);
    m_girlView->setObjectName(QStringLiteral("girlView"));
    m_numberView = factoryInputViewWithTag(2);
    m_numberView->setObjectName(QStringLiteral("numberView"));
}

// Builds one bordered box with its field, and stores the field in the member its tag selects. The
// row keeps one field per tag, so a second call with the same tag would replace the stored pointer
// while the earlier box stays in the row.
platform::View *QVTeamBuildContentCell::factoryInputViewWithTag(uint tag)
{
    auto *box = new platform::View(contentView());
    box->setClipsToBounds(true);
    box->setBorderWidth(0.5);
    box->setBorderColor(Theme::tableViewSeparatorColor());
    box->setCornerRadius(22);
    auto *field = new QVTextField(box);
    field->setQvDelegate(this);
    field->setTextFieldType(tag == 2 ? 1 : 3);
    field->setFont(CustomFont::kvRegularOfSize(16).value_or(platform::Font::systemFont(16)));
    // The tag is the only thing that tells the form which value changed, so it must match the
    // numbers textDidChangeBlock's receiver expects.
    field->setTag(int(tag));
    // The field follows its box: with 20 inset on both sides, a box 132 wide leaves 92 for text.
    box->setLayoutHandler([field](platform::View *v) {
        field->setGeometry(int(kFieldInset), 0, int(v->width() - 2 * kFieldInset), v->height());
    });
    if (tag == 0) {
        field->setObjectName(QStringLiteral("boyTextField"));
        m_boyTextField = field;
    } else if (tag == 1) {
        field->setObjectName(QStringLiteral("girlTextField"));
        m_girlTextField = field;
    } else {
        field->setObjectName(QStringLiteral("numberTextField"));
        m_numberTextField = field;
    }
    return box;
}

void QVTeamBuildContentCell::configBoyPrice(const QString &boyPrice, const QString &girlPrice,
                                            const QString &count, uint genderType)
{
    m_boyTextField->setText(boyPrice);
    m_girlTextField->setText(girlPrice);
    m_numberTextField->setText(count);
    // Stored before layoutSubviews runs below, because the line positions and fittingHeight both
    // read it.
    m_genderType = genderType;
    const bool boyShown = genderType != 2;
    const bool girlShown = genderType != 1;
    for (QWidget *w : {static_cast<QWidget *>(m_boyLabel), static_cast<QWidget *>(m_boyView),
                       static_cast<QWidget *>(m_boyUnitLabel)})
        w->setVisible(boyShown);
    for (QWidget *w : {static_cast<QWidget *>(m_girlLabel), static_cast<QWidget *>(m_girlView),
                       static_cast<QWidget *>(m_girlUnitLabel)})
        w->setVisible(girlShown);
    // The fee heading normally sits on the men's line; when that line is hidden the women's
    // caption has to carry it.
    m_girlLabel->setText(genderType == 2 ? QStringLiteral("金额:女士") : QStringLiteral("女士"));
    layoutSubviews();
}

void QVTeamBuildContentCell::qv_textFieldTextChange(QVTextField *field)
{
    if (textDidChangeBlock && field)
        textDidChangeBlock(field->tag(), field->text());
}

double QVTeamBuildContentCell::fittingHeight(double)
{
    // Rule 1 or 2 hides one fee line: 19 + 2 * 44 + 14 + 18 = 139. Other values show three lines:
    // 19 + 3 * 44 + 2 * 14 + 18 = 197. configBoyPrice must have run for the right height.
    const int lines = (m_genderType == 1 || m_genderType == 2) ? 2 : 3;
    return kFirstTop + lines * kBoxHeight + (lines - 1) * kGap + kBottom;
}

void QVTeamBuildContentCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double boyTop = kFirstTop;
    // The women's box takes the first line under the women-only rule; under men-only it
    // stays where it was, hidden.
    const double girlTop = m_genderType == 2 ? boyTop : boyTop + kBoxHeight + kGap;
    // The head count goes one line below the last visible fee: top 77 for a one-gender team, 135
    // when both fees show.
    const double numberTop = (m_genderType == 1 ? boyTop : girlTop) + kBoxHeight + kGap;
    auto place = [](platform::View *box, double top) {
        box->setGeometry(int(kBoxLeft), int(top), int(kBoxWidth), int(kBoxHeight));
    };
    place(m_boyView, boyTop);
    place(m_girlView, girlTop);
    place(m_numberView, numberTop);
    auto centre = [](platform::Label *l, double left, double boxTop) {
        const double h = std::ceil(QFontMetricsF(l->font()).height());
        l->setGeometry(int(left), int(boxTop + (kBoxHeight - h) / 2), int(textWidth(l)), int(h));
    };
    centre(m_boyLabel, kLabelLeft, boyTop);
    centre(m_numberLabel, kLabelLeft, numberTop);
    // "女士" stands under "男士": right edges aligned.
    const double boyRight = kLabelLeft + textWidth(m_boyLabel);
    // The men's caption sets the right edge even while it is hidden, so its text must stay in
    // place under the women-only rule.
    centre(m_girlLabel, boyRight - textWidth(m_girlLabel), girlTop);
    const double unitLeft = kBoxLeft + kBoxWidth + kUnitGap;
    centre(m_boyUnitLabel, unitLeft, boyTop);
    centre(m_girlUnitLabel, unitLeft, girlTop);
    centre(m_personLabel, unitLeft, numberTop);
}
