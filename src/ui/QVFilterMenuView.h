/*
 * Declares the drop-down filter menu and the two interfaces through which it asks and reports. The
 * data source says, per tab, which kind of content a tab opens and whether its choices need
 * confirming; the delegate hears of taps, choices, resets and refused confirmations. An owner sets
 * these, the data item and the looks first, then calls beginShowMenuView. The menu implements the
 * list interfaces itself, so row counts, cells and row taps are handled by the same object that
 * holds the selected tab.
 */
#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "ui/QVFilterBottomView.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

// Needed here because both interfaces below take a menu pointer and are declared before the class.
class QVFilterMenuView;

// What a tab opens. 4 and 7 and above open nothing; tab 3 is always the list/map toggle.
using QVFilterMenuDownType = unsigned long;
// A kind is not a tab index: the value 3 is the More kind here, while the tab at index 3 is the
// toggle. The alias is a plain unsigned long, so a number outside this list can arrive as a kind,
// and code that switches on it has to cope with that.
enum : QVFilterMenuDownType {
    QVFilterMenuDownTypeArea = 0,
    QVFilterMenuDownTypePrice = 1,
    QVFilterMenuDownTypeHouseType = 2,
    QVFilterMenuDownTypeMore = 3,
    QVFilterMenuDownTypeNone = 4,
    QVFilterMenuDownTypeSort = 5,
    QVFilterMenuDownTypeBall = 6,
    QVFilterMenuDownTypeToggle = 7,
};
// 0: a choice applies at once; 1: the drop-down shows "重置" / "确定" and waits.
using QVFilterMenuConfirmType = unsigned long;

// Answers the kinds per tab (index −1 when no tab is open). The owner holds the menu.
class QVFilterMenuViewDetaSource {
public:
    virtual ~QVFilterMenuViewDetaSource() = default;
    // Both answers are pure virtual, so a data source has to supply both. The menu is passed
    // along, which lets one object serve several menus.
    virtual QVFilterMenuConfirmType confirmTypeInTabIndex(QVFilterMenuView *menu, long tabIndex) = 0;
    virtual QVFilterMenuDownType downTypeInTabIndex(QVFilterMenuView *menu, long tabIndex) = 0;
};

// didSelectType and didResetType have to be implemented; the other three calls have empty bodies,
// so a delegate overrides just those it wants.
class QVFilterMenuViewDelegate {
public:
    virtual ~QVFilterMenuViewDelegate() = default;
    // A choice of that kind was applied and the drop-down is closing.
    virtual void didSelectType(QVFilterMenuView *menu, QVFilterMenuDownType type) = 0;
    virtual void didResetType(QVFilterMenuView *menu, QVFilterMenuDownType type) = 0;
    // "确定" was refused; 0: the typed price range is wrong.
    virtual void wangType(QVFilterMenuView *menu, unsigned long kind)
    {
        Q_UNUSED(menu);
        Q_UNUSED(kind);
    }
    virtual void willShowAtTabIndex(QVFilterMenuView *menu, long tabIndex)
    {
        Q_UNUSED(menu);
        Q_UNUSED(tabIndex);
    }
    // Every accepted tab tap, before anything opens or closes.
    virtual void selectMenuAtTabIndex(QVFilterMenuView *menu, long tabIndex, bool isDisplayMap)
    {
        Q_UNUSED(menu);
        Q_UNUSED(tabIndex);
        Q_UNUSED(isDisplayMap);
    }
};

// The drop-down filter menu above a list: a bar of tab titles with arrows and, while a tab
// is open, a dimmed area with up to three lists and for some kinds a reset/confirm bar.
// Choices are the selected flags of the caller's data item, changed in place.
class QVFilterMenuView : public platform::View,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    QVFilterMenuView(const QRectF &frame, double maxHeight, QWidget *parent = nullptr);
    ~QVFilterMenuView() override;

    // Configuration, before beginShowMenuView.
    QVFilterMenuViewDelegate *fm_delegate() const { return m_delegate; }
    // Kept as a raw pointer, which does not clear itself. A delegate that dies before the menu has
    // to be replaced or cleared here first; the same goes for the data source below.
    void setFm_delegate(QVFilterMenuViewDelegate *d) { m_delegate = d; }
    QVFilterMenuViewDetaSource *fm_dataSource() const { return m_dataSource; }
    void setFm_dataSource(QVFilterMenuViewDetaSource *d) { m_dataSource = d; }
    QWidget *menuContainerView() const { return m_menuContainerView; }
    // Held through a QPointer, so it reads as null once the container widget has been destroyed
    // elsewhere.
    void setMenuContainerView(QWidget *v) { m_menuContainerView = v; }
    QVMapMenuDataItemPtr dataItem() const { return m_dataItem; }
    // Replaces the pointer and nothing more: no list is reloaded and no title redrawn by this
    // call.
    void setDataItem(const QVMapMenuDataItemPtr &item) { m_dataItem = item; }
    QStringList titleArr() const { return m_titleArr; }
    void setTitleArr(const QStringList &titles);
    QStringList imageNameArr() const { return m_imageNameArr; }
    // Stores the names without touching buttons that already exist, which is why such looks belong
    // before beginShowMenuView.
    void setImageNameArr(const QStringList &names) { m_imageNameArr = names; }
    QStringList selectImageNameArr() const { return m_selectImageNameArr; }
    void setSelectImageNameArr(const QStringList &names) { m_selectImageNameArr = names; }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &c) { m_titleColor = c; }
    QColor titleSelectedColor() const { return m_titleSelectedColor; }
    void setTitleSelectedColor(const QColor &c) { m_titleSelectedColor = c; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c);
    double titleFontSize() const { return m_titleFontSize; }
    void setTitleFontSize(double s) { m_titleFontSize = s; }
    bool showLine() const { return m_showLine; }
    void setShowLine(bool on);
    bool titleLeft() const { return m_titleLeft; }
    void setTitleLeft(bool on) { m_titleLeft = on; }
    bool lastTitleRight() const { return m_lastTitleRight; }
    void setLastTitleRight(bool on) { m_lastTitleRight = on; }
    bool showInWindow() const { return m_showInWindow; }
    void setShowInWindow(bool on) { m_showInWindow = on; }
    double inWindowMinY() const { return m_inWindowMinY; }
    void setInWindowMinY(double y) { m_inWindowMinY = y; }
    double waitTime() const { return m_waitTime; }
    void setWaitTime(double s) { m_waitTime = s; }
    double bottomHeight() const { return m_bottomHeight; }
    void setBottomHeight(double h) { m_bottomHeight = h; }
    double space() const { return m_space; }
    // Negative values become 0, so setSpace(-5) stores 0. A NaN becomes 0 too, because std::max
    // keeps its first argument when the comparison is false.
    void setSpace(double s) { m_space = std::max(0.0, s); }
    long lineNum() const { return m_lineNum; }
    // The floor of 1 keeps zero and negative counts out of the field: setLineNum(0) stores 1.
    void setLineNum(long n) { m_lineNum = std::max(1L, n); }
    long maxLength() const { return m_maxLength; }
    void setMaxLength(long n) { m_maxLength = std::max(1L, n); }

    // State.
    const QList<platform::Button *> &buttonArr() const { return m_buttonArr; }
    bool isOpen() const { return m_isOpen; }
    bool isShow() const { return m_isShow; }
    long menuCount() const { return m_menuCount; }
    long selectedTabIndex() const { return m_selectedTabIndex; }
    double maxHeight() const { return m_maxHeight; }
    bool isDisplayMap() const { return m_isDisplayMap; }
    // These six accessors hand out raw pointers, while the menu holds the widgets in QPointers. A
    // caller that keeps one for later should wrap it in a QPointer as well, to notice when it is
    // deleted.
    platform::TableView *leftTableView();
    platform::TableView *mediumTableView();
    platform::TableView *rightTableView();
    platform::View *backGroundView();
    platform::View *lineView();
    QVFilterBottomView *bottomView();
    // Returned by reference to the menu's own list; take a copy to keep the pictures beyond the
    // menu's life.
    const QList<QPixmap> &normalCloseImageList() const { return m_normalCloseImageList; }
    const QList<QPixmap> &selectOpenImageList() const { return m_selectOpenImageList; }
    const QList<QPixmap> &selectCloseImageList() const { return m_selectCloseImageList; }

    // Operations.
    void beginShowMenuView();
    void menuTapped(platform::Button *button);
    void menuTappedWithIndex(long index);
    void hideMenuList();
    void removeMenuList();
    void resetAction();
    void confirmAction();
    void animateMenuViewWithShow(bool show);
    void updateMenuTitleWithShow(bool show);
    QVFilterMenuConfirmType getConfirmTypeBySelectedTabIndex(long index);
    QVFilterMenuDownType getDownTypeBySelectedTabIndex(long index);
    // Kind and confirm type are both passed in, so a height can be asked for a combination other
    // than that of the selected tab.
    double getListHeightWithDownType(QVFilterMenuDownType down, QVFilterMenuConfirmType confirm);
    void updateTableViewWidthWithItemArrHaveData(bool haveData);
    void updateTableViewWidthWithThirdItemArrHaveData(bool haveData);
    // Static, like the layout helper below: it has no access to a menu's state and works from its
    // arguments.
    static QPixmap imageTintedWithImage(const QPixmap &image, const QColor &color, double fraction);
    static void layoutButtonWithEdgeInsetsType(long type, platform::Button *button, double imageTitleSpace);

    // List answers.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    // One menu answers for up to three lists, so the tableView argument is what tells them apart.
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    QRectF barFrame() const;
    QWidget *container() const;
    long rowsOf(size_t count) const;
    // Takes a kind, not a tab index; getDownTypeBySelectedTabIndex leads from one to the other.
    void clearKind(QVFilterMenuDownType kind);
    void chooseFirstAreaModeAndRegion();
    void layoutAreaColumns();
    void reloadLists();
    void drawChosen(long tab, const QString &title, bool show);
    void drawIdle(long tab, const QString &title, bool show);
    // QStringList::value gives an empty string outside the list, so tab −1, or tab 5 with three
    // titles, yields an empty title and not an out-of-range access.
    QString defaultTitle(long tab) const { return m_titleArr.value(int(tab)); }
    // Returned as a shared pointer, so the line stays alive for the caller even if the data item
    // is replaced meanwhile.
    std::shared_ptr<QVMapSubwayItem> firstChosenLine() const;
    platform::TableView *makeList(const QString &name);
    // The drop-down's two ways.
    void openDropDown(QVFilterMenuConfirmType c, double duration);
    void closeDropDown(QVFilterMenuConfirmType c, double duration);
    // The area's columns.
    int areaRowCount(platform::TableView *list);
    platform::TableViewCell *areaCell(platform::TableView *list, size_t row);
    void didSelectAreaRow(platform::TableView *list, size_t row, QVFilterMenuConfirmType c);
    void chooseAreaMode(size_t row);
    bool chooseAreaEntry(size_t row);
    // A tab's title from what its kind has chosen.
    void drawToggleTitle();
    // The text and the flag are separate arguments, so an empty text need not mean that nothing is
    // chosen.
    void drawOneChoiceTitle(long tab, const QString &chosen, bool anyChosen, bool show);
    void drawPriceTitle(bool show);
    void drawChosenNames(long tab, const QStringList &chosen, bool show);
    void drawAreaTitle(bool show);
    QString subwayTitle() const;

    QVFilterMenuViewDelegate *m_delegate = nullptr;
    QVFilterMenuViewDetaSource *m_dataSource = nullptr;
    QPointer<QWidget> m_menuContainerView;
    QVMapMenuDataItemPtr m_dataItem;
    QStringList m_titleArr, m_imageNameArr, m_selectImageNameArr;
    QColor m_titleColor, m_titleSelectedColor, m_lineColor;
    double m_titleFontSize = 13;
    bool m_showLine = true;
    bool m_titleLeft = false;
    bool m_lastTitleRight = false;
    bool m_showInWindow = false;
    double m_inWindowMinY = 0;
    double m_waitTime = 0;
    double m_bottomHeight = 50;
    double m_space = 15;
    // The initial 4 and 7 do not pass through the setters, so any new default here has to respect
    // their floor of 1 by itself.
    long m_lineNum = 4;
    long m_maxLength = 7;
    // Plain pointers, unlike the widgets below: a button deleted elsewhere leaves a dangling
    // entry, so the list has to be updated along with the buttons.
    QList<platform::Button *> m_buttonArr;
    bool m_isOpen = false;
    // QPointers, so that a list deleted together with its Qt parent reads as null here.
    QPointer<platform::TableView> m_leftTableView, m_mediumTableView, m_rightTableView;
    QPointer<platform::View> m_backGroundView, m_lineView;
    QPointer<QVFilterBottomView> m_bottomView;
    long m_menuCount = 0;
    // −1 stands for no tab, because 0 is already the first one.
    long m_selectedTabIndex = -1;
    double m_maxHeight = 0;
    bool m_isShow = false;
    int m_slide = 0; // the running open or close; an earlier one stops where it is
    QList<QPixmap> m_normalCloseImageList, m_selectOpenImageList, m_selectCloseImageList;
    bool m_isDisplayMap = false;
};
