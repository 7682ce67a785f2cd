/*
 * Runs one editable text row whose height follows its content. configCell picks the title and left
 * edge by row type, fills in the text, then measures and lays out. Each later edit goes through
 * textChanged, which measures again before telling the owner through its callbacks. fittingHeight
 * only reports the last measured height, so updateHeight has to run before the row's height is
 * asked for.
 */
#include "teams/organize/QVTeamBuildTextCell.h"

#include "core/util/QVCalculateHelper.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"

#include <QTextEdit>
#include <cmath>

namespace {
constexpr double kTextTop = 11, kTextRight = 25, kTextBottom = 11, kMinTextHeight = 36;

struct Kind {
    uint kind;
    const char *title;
    const char *placeholder;
    double left;
    // Points taken off the screen width before measuring. It is left plus 15 in each entry, so the
    // two are changed together.
    double measureLoss;
};
constexpr Kind kKinds[] = {
    {3, "场地:", "(选填)输入场地", 60, 75},
    {5, "活动名称:", "输入名称", 94, 109},
    {12, "活动描述:", "输入描述", 94, 109},
};
} // namespace

QVTeamBuildTextCell::QVTeamBuildTextCell(QWidget *parent) : TeamBuildRow(kReuseIdentifier, parent)
{
    m_textView = new platform::TextView(contentView());
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceholder(QStringLiteral("输入内容"));
    m_textView->setMaxLength(kMaxLength);
    m_textView->setFont(platform::Font::systemFont(16));
    m_textView->setTextColor(Theme::textBlackColor());
    m_textView->setPlaceholderColor(Theme::textPlaceholderColor());
    m_textView->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus only from a tap: the window does not open the keyboard on the first row.
    m_textView->textEdit()->setFocusPolicy(Qt::ClickFocus);
    m_textView->textChanged = [this](platform::TextView *) { textChanged(); };
}

void QVTeamBuildTextCell::setMaxLength(int n)
{
    m_maxLength = n;
    m_textView->setMaxLength(n);
}

void QVTeamBuildTextCell::configCell(uint cellType, const QString &content, bool isEditTeam,
                                     uint teamBuildType)
{
    m_cellType = cellType;
    // A reused cell may last have shown a locked court, so the lock and its gray colour are undone
    // before the type is looked at.
    m_textView->setEditable(true);
    m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_textView->setTextColor(Theme::textBlackColor());
    // A type missing from the table keeps the title, placeholder and left edge the cell already
    // had.
    if (const Kind *k = kindOf(kKinds, cellType)) {
        m_textLeft = k->left;
        m_titleLabel->setText(QString::fromUtf8(k->title));
        m_textView->setPlaceholder(QString::fromUtf8(k->placeholder));
    }
    // The colour goes first: the text takes the view's colour when it is set.
    if (cellType == 3 && (isEditTeam || teamBuildType == 2)) {
        // The court is read-only when a team is edited or the build type is 2. Mouse events then
        // pass through the text view to what lies beneath it.
        m_textView->setEditable(false);
        m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_textView->setTextColor(Theme::textLightGrayColor());
    }
    m_textView->setText(content);
    // Read back from the view, so the next edit is compared with what the view really holds.
    m_lastText = m_textView->text();
    // A reused row measures the text it now holds.
    updateHeight();
    layoutSubviews();
}

void QVTeamBuildTextCell::updateHeight()
{
    const Kind *k = kindOf(kKinds, m_cellType);
    const double w = platform::Screen::width() - (k ? k->measureLoss : 109);
    const double h =
        QVCalculateHelper::calculateTextSize(m_textView->text(), QSizeF(w, 400), 15).height() + 1;
    // A measured 20 gives a height of 36, 120 stays 120, and 230 gives 200 with scrolling. Exactly
    // 200 does not scroll yet.
    m_scrollEnabled = h > kMaxTextHeight;
    m_textHeight = m_scrollEnabled ? kMaxTextHeight : std::max(kMinTextHeight, h);
    m_textView->textEdit()->setVerticalScrollBarPolicy(m_scrollEnabled ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
}

void QVTeamBuildTextCell::textChanged()
{
    const QString text = m_textView->text();
    // A return is a line break like any other character; the return hook runs first.
    if (didInputCellTextReturnBlock && text.size() == m_lastText.size() + 1 &&
        text.count('\n') > m_lastText.count('\n'))
        didInputCellTextReturnBlock();
    m_lastText = text;
    updateHeight();
    layoutSubviews();
    if (didInputCellTextChangedBlock)
        didInputCellTextChangedBlock(m_cellType, text);
    // Reaching the limit exactly already shows the message, and so does each further change that
    // leaves the text at the limit.
    if (text.size() >= m_maxLength)
        if (platform::Window *w = platform::Window::keyWindow())
            QVHUD::qv_showError(w, QStringLiteral("已达到最大输入长度"), 1.0);
}

void QVTeamBuildTextCell::becomeResponder()
{
    m_textView->becomeFirstResponder();
}

QString QVTeamBuildTextCell::inputText() const
{
    return m_textView->text();
}

double QVTeamBuildTextCell::fittingHeight(double)
{
    // Ignores the width passed in; the result runs from 11 + 36 + 11 = 58 to 11 + 200 + 11 = 222.
    return kTextTop + m_textHeight + kTextBottom;
}

void QVTeamBuildTextCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    layoutTitle();
    m_textView->setGeometry(int(m_textLeft), int(kTextTop), int(std::max(0.0, w - kTextRight - m_textLeft)),
                            int(m_textHeight));
}
