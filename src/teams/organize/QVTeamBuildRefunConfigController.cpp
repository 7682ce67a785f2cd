/*
 * Runs a bottom sheet where refunds are switched on or off and the refund rules are edited.
 * viewDidLoad builds the views, then configData fills m_dataList with copies of the rules passed
 * in, or with one blank rule. Cells write typed text straight into those shared copies and only
 * notify the controller, which then re-evaluates the confirm button. Adding or deleting a rule
 * reloads the table and recomputes m_listHeight, from which layoutPanel derives the height of the
 * whole panel. Confirming dismisses the sheet first and calls commitConfigBlock when that is done.
 */
#include "teams/organize/QVTeamBuildRefunConfigController.h"

#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/KeyboardManager.h"
#include "teams/organize/QVTeamBuildRefunConfigCell.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

namespace {
const QString kCellId = QStringLiteral("QVTeamBuildRefunConfigCell");
const QString kSelected = QStringLiteral("icon_common_status_selected");
const QString kNormal = QStringLiteral("icon_photo_picker_original_normal");
constexpr double kFirstChoiceH = 58, kSecondChoiceH = 43, kListGap = 58, kBtnH = 44;
// The first distance holds while the sheet is showing, the second is put back when it disappears.
// The keyboard manager is shared, so leaving the sheet's value behind would affect other screens.
constexpr double kSheetDistance = 60, kFormDistance = 100;

// A bottom safe area inset on a phone is the sign used here; it raises the panel's bottom margin
// from 9 to 43.
bool notchedPhone()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

// Makes a new rule object, so typing can't reach the one passed in. A null rule turns into a blank
// one, which keeps null out of m_dataList.
QVTeamBuildRefunConfigController::RulePtr copyOf(const QVTeamBuildRefunConfigController::RulePtr &rule)
{
    return std::make_shared<QVTeamBuildRefunConfigItem>(rule ? *rule : QVTeamBuildRefunConfigItem());
}
} // namespace

QVTeamBuildRefunConfigController::QVTeamBuildRefunConfigController(QObject *parent)
    : platform::ViewController(parent)
{
    setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
}

platform::ModalPresentationStyle QVTeamBuildRefunConfigController::modalPresentationStyle() const
{
    return platform::ModalPresentationStyle::Custom;
}

double QVTeamBuildRefunConfigController::listHeightFor(size_t rules)
{
    // No rule or one rule still takes the height of two rows, 206. Three give 309, four give 412,
    // and from five on it stays at 412 while the list scrolls.
    if (rules <= 1)
        return 2 * kRowHeight;
    return double(std::min<size_t>(rules, 4)) * kRowHeight;
}

void QVTeamBuildRefunConfigController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("refundConfigView"));
    view()->setBackgroundColor(QColor(0, 0, 0, 128));
    // The views must exist before configData, which sets images, reloads the table and enables the
    // button through them.
    createUI();
    configData();
}

void QVTeamBuildRefunConfigController::createUI()
{
    auto *panel = new platform::View(view());
    panel->setObjectName(QStringLiteral("panelView"));
    panel->setBackgroundColor(Qt::white);
    m_panel = panel;

    // Builds a button with a mark and a label inside and returns the mark through the pointer
    // argument. Both marks start as not selected until showChoice sets them.
    auto makeChoice = [panel](const QString &name, const QString &title, platform::ImageView **mark) {
        auto *btn = new platform::Button(panel);
        btn->setObjectName(name);
        auto *m = new platform::ImageView(kNormal, btn);
        m->setObjectName(name + QStringLiteral("Mark"));
        auto *l = new platform::Label(title, btn);
        l->setObjectName(name + QStringLiteral("Label"));
        l->setFont(platform::Font::systemFont(15));
        l->setTextColor(Theme::textBlackColor());
        *mark = m;
        return btn;
    };
    // One variable serves both calls, so its value has to be stored before the second call
    // overwrites it.
    platform::ImageView *mark = nullptr;
    m_disableBtn = makeChoice(QStringLiteral("disableRefundBtn"), QStringLiteral("报名后不可退"), &mark);
    m_disableStatusView = mark;
    m_disableStatusView->setObjectName(QStringLiteral("disableStatusView"));
    m_enableBtn = makeChoice(QStringLiteral("enableRefundBtn"), QStringLiteral("报名后可退"), &mark);
    m_enableStatusView = mark;
    m_enableStatusView->setObjectName(QStringLiteral("enableStatusView"));
    m_disableBtn->setClickedHandler([this] { clickDisableRefundBtn(); });
    m_enableBtn->setClickedHandler([this] { clickEnableRefundBtn(); });

    auto *line = new platform::View(panel);
    line->setObjectName(QStringLiteral("choiceLineView"));
    line->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_choiceLine = line;

    auto *table = new platform::TableView(platform::TableView::Style::Plain, panel);
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorsHidden(true);
    table->setTableFooterView(new platform::View);
    table->setEstimatedRowHeight(100);
    // Scrolling stays off while the rules fit; updateListHeight turns it on from the fifth.
    table->setScrollEnabled(false);
    // The only factory for this identifier, which is what lets cellForRow cast the dequeued cell
    // without a check.
    table->registerCell(kCellId, [] { return new QVTeamBuildRefunConfigCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;

    auto *add = new platform::Button(panel);
    add->setObjectName(QStringLiteral("addBtn"));
    add->setImageNamed(QStringLiteral("icon_commom_add"));
    add->setClickedHandler([this] { clickAddBtn(); });
    m_addBtn = add;

    auto *cancel = new platform::Button(panel);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleFont(platform::Font::systemFont(16));
    cancel->setTitleColor(Theme::textGreenColor());
    cancel->setBackgroundImage(RZAdd::imageWithColor(RZAdd::colorWithHexString(QStringLiteral("#F8F8F8"))));
    // Half of the button height of 44, which gives fully round ends; the confirm button uses the
    // same radius.
    cancel->setCornerRadius(22);
    cancel->setClipsToBounds(true);
    cancel->setClickedHandler([this] { clickCancelBtn(); });
    m_cancelBtn = cancel;

    auto *commit = new QVGradientButton(panel);
    commit->setObjectName(QStringLiteral("commitBtn"));
    commit->setTitle(QStringLiteral("确认"));
    commit->setTitleFont(platform::Font::systemFont(16));
    commit->setMCornerRadius(22);
    commit->setClickedHandler([this] { clickApplyBtn(); });
    m_commitBtn = commit;

    // Set last, when the views that layoutPanel places have been created.
    view()->setLayoutHandler([this](platform::View *) { layoutPanel(); });
}

void QVTeamBuildRefunConfigController::layoutPanel()
{
    // Only the panel is checked, because the other views are created along with it and live inside
    // it.
    if (!m_panel)
        return;
    const double w = view()->width();
    const double bottomMargin = notchedPhone() ? 43 : 9;
    // The panel is as high as its content and sits on the bottom edge.
    const double panelH = kFirstChoiceH + kSecondChoiceH + m_listHeight + kListGap + kBtnH + bottomMargin;
    m_panel->setFrame(0, view()->height() - panelH, w, panelH);
    m_disableBtn->setFrame(0, 0, 160, kFirstChoiceH);
    m_enableBtn->setFrame(0, kFirstChoiceH, 160, kSecondChoiceH);
    // A negative markTop means centred: the first button is 58 high, so its mark lies at (58 - 20)
    // / 2 = 19. The second passes 20 itself. Mark and label are both 20 high and share the same
    // top.
    const auto placeChoice = [](platform::Button *btn, double markTop) {
        auto *mark = btn->findChild<platform::ImageView *>();
        auto *label = btn->findChild<platform::Label *>();
        const double top = markTop < 0 ? (btn->height() - 20) / 2 : markTop;
        mark->setFrame(15, top, 20, 20);
        label->setFrame(15 + 20 + 12, top + 10 - 10, label->sizeHint().width(), 20);
    };
    placeChoice(m_disableBtn, -1);
    placeChoice(m_enableBtn, 20);
    m_choiceLine->setFrame(50, kFirstChoiceH - 0.5, std::max(0.0, w - 50), 0.5);
    const double listTop = kFirstChoiceH + kSecondChoiceH;
    m_listTableView->setFrame(0, listTop, w, m_listHeight);
    const double btnTop = listTop + m_listHeight + kListGap;
    // The add button is 44 high and ends 21 above the bottom buttons, so it moves down with them
    // as the list grows.
    m_addBtn->setFrame(39, btnTop - 21 - 44, 44, 44);
    m_cancelBtn->setFrame(15, btnTop, 106, kBtnH);
    const double commitLeft = 15 + 106 + 9;
    // The confirm button takes what is left: at a width of 375 it starts at 130 and is 375 - 15 -
    // 130 = 230 wide.
    m_commitBtn->setFrame(commitLeft, btnTop, std::max(0.0, w - 15 - commitLeft), kBtnH);
}

void QVTeamBuildRefunConfigController::configData()
{
    showChoice(m_enableRefund);
    // The passed rules are copied one by one, since copying the list alone would still share the
    // rule objects. With no rules, a blank one is added so that the table has a row to type in,
    // even if refunds are off at first.
    if (!m_preConfigList.empty()) {
        m_dataList.clear();
        for (const RulePtr &rule : m_preConfigList)
            m_dataList.push_back(copyOf(rule));
        m_listTableView->reloadData();
        updateListHeight();
    } else {
        m_dataList.clear();
        addNewConfig();
    }
    configCommitStatus();
}

void QVTeamBuildRefunConfigController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(kSheetDistance);
    // The focus has to wait until here, because focusLastRule does nothing while the view is not
    // visible.
    focusLastRule();
}

void QVTeamBuildRefunConfigController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(kFormDistance);
}

// Switches the marks and hides or shows the list and add button, but leaves m_dataList alone, so
// typed rules are back when refunds are switched on again. It doesn't touch the confirm button;
// callers run configCommitStatus afterwards.
void QVTeamBuildRefunConfigController::showChoice(bool enable)
{
    m_enableRefund = enable;
    m_enableStatusView->setImageNamed(enable ? kSelected : kNormal);
    m_disableStatusView->setImageNamed(enable ? kNormal : kSelected);
    m_listTableView->setHidden(!enable);
    m_addBtn->setHidden(!enable);
}

void QVTeamBuildRefunConfigController::clickDisableRefundBtn()
{
    // A field in the list that is about to hide keeps no focus.
    endEditing();
    showChoice(false);
    configCommitStatus();
}

void QVTeamBuildRefunConfigController::clickEnableRefundBtn()
{
    showChoice(true);
    configCommitStatus();
}

void QVTeamBuildRefunConfigController::clickAddBtn()
{
    addNewConfig();
}

// The order matters: the table has to know the new row and be laid out at its new height before
// that row can be scrolled to, looked up and focused.
void QVTeamBuildRefunConfigController::addNewConfig()
{
    m_dataList.push_back(std::make_shared<QVTeamBuildRefunConfigItem>());
    m_listTableView->reloadData();
    updateListHeight();
    // A rule below the fourth lies under the fold: bring it up before it takes the focus.
    if (m_dataList.size() > 4)
        m_listTableView->scrollToRow(platform::IndexPath{0, int(m_dataList.size()) - 1},
                                     platform::TableView::ScrollPosition::Bottom);
    focusLastRule();
    configCommitStatus();
}

// Finds the rule by pointer, so two rules with equal texts stay distinct, and a rule already
// removed is ignored. The last rule can be deleted too; the list then keeps its two-row height
// and, with refunds on, confirming is disabled.
void QVTeamBuildRefunConfigController::deleteConfig(const RulePtr &rule)
{
    const auto it = std::find(m_dataList.begin(), m_dataList.end(), rule);
    if (it == m_dataList.end())
        return;
    // The argument may refer to the cell's own rule pointer, which the reload can rebind, so it
    // must not be used past this point.
    m_dataList.erase(it);
    m_listTableView->reloadData();
    updateListHeight();
    configCommitStatus();
}

void QVTeamBuildRefunConfigController::updateListHeight()
{
    // Stored first, because layoutPanel reads it for the panel, the list and the buttons below.
    m_listHeight = listHeightFor(m_dataList.size());
    // Five is the first count that no longer fits the four-row limit in listHeightFor.
    m_listTableView->setScrollEnabled(m_dataList.size() >= 5);
    layoutPanel();
    // Settles the rows now, since addNewConfig goes on to scroll and look up the last cell.
    m_listTableView->layoutIfNeeded();
}

// With refunds off, confirming is possible whatever the rules hold. With refunds on, one rule with
// both texts filled is enough: "24" with no percentage fails alone, but passes next to a rule of
// "48" and "10". Texts are tested only for being empty, not for their numeric value.
void QVTeamBuildRefunConfigController::configCommitStatus()
{
    bool enabled = false;
    if (!m_enableRefund)
        enabled = true;
    else if (m_dataList.empty())
        enabled = false;
    else
        enabled = std::any_of(m_dataList.begin(), m_dataList.end(), [](const RulePtr &r) {
            return r && !r->hour().isEmpty() && !r->persent().isEmpty();
        });
    m_commitBtn->setEnabled(enabled);
}

void QVTeamBuildRefunConfigController::focusLastRule()
{
    // With refunds off the list is hidden: no hidden field takes the focus.
    if (!m_enableRefund || m_dataList.empty() || !m_listTableView)
        return;
    // During viewDidLoad this stops the call that comes through addNewConfig; viewDidAppear tries
    // again.
    if (!isViewLoaded() || !view()->isVisible())
        return;
    auto *cell = qobject_cast<QVTeamBuildRefunConfigCell *>(
        m_listTableView->cellForRow(platform::IndexPath{0, int(m_dataList.size()) - 1}));
    // The table may have no cell for the row, and then the focus stays where it is.
    if (cell)
        cell->beginFirstResponder();
}

void QVTeamBuildRefunConfigController::endEditing()
{
    // Searches the whole view tree, because the fields sit deep inside the table's cells.
    for (auto *field : view()->findChildren<platform::TextField *>())
        if (field->isFirstResponder())
            field->resignFirstResponder();
}

void QVTeamBuildRefunConfigController::clickCancelBtn()
{
    dismissViewController(false);
}

void QVTeamBuildRefunConfigController::clickApplyBtn()
{
    // The flag is not reset, so a second click during the dismissal can't deliver the rules twice,
    // and one controller confirms at most once.
    if (m_committed)
        return;
    m_committed = true;
    // The sheet may be gone by the time the dismissal completes: hand over what it holds now.
    auto block = commitConfigBlock;
    const bool enable = m_enableRefund;
    // Copies the list but not the rules in it: the receiver gets the same rule objects the sheet
    // was editing, including rows left blank.
    const Rules rules = m_dataList;
    dismissViewController(false, [block, enable, rules] {
        if (block)
            block(enable, rules);
    });
}

int QVTeamBuildRefunConfigController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamBuildRefunConfigController::cellForRow(platform::TableView *tableView,
                                                                      const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamBuildRefunConfigCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("refundRule_%1").arg(indexPath.row));
    // A row outside the list leaves the cell's content as it was instead of reading past the end.
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)]);
    // The cells' callbacks hold a guarded pointer, so a late call after the controller is gone
    // does nothing.
    QPointer<QVTeamBuildRefunConfigController> self(this);
    cell->clickDeleteBtnBlock = [self](const RulePtr &rule) {
        if (!self)
            return;
        // The field gives up the focus while its row still exists; after the deletion its cell may
        // show another rule.
        self->endEditing();
        self->deleteConfig(rule);
    };
    // The cell has already stored the text in its rule, so only the confirm button needs updating.
    cell->textDidChangedBlock = [self] {
        if (self)
            self->configCommitStatus();
    };
    return cell;
}

std::optional<double> QVTeamBuildRefunConfigController::heightForRow(platform::TableView *,
                                                                     const platform::IndexPath &)
{
    return kRowHeight;
}
