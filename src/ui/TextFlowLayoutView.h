#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QVariantMap>
#include <optional>

namespace platform {
class Button;
class GestureRecognizer;
} // namespace platform

class TextFlowLayoutView;

// Keys of a tag's configuration; values are texts or numbers, colours hex texts.
namespace TextFlowLayoutKey {
inline const QString title = QStringLiteral("title");
inline const QString fontSize = QStringLiteral("fontSize");
inline const QString itemColor = QStringLiteral("itemColor");
inline const QString titleColor = QStringLiteral("titleColor");
inline const QString itemSelectColor = QStringLiteral("itemSelectColor");
inline const QString titleSelectColor = QStringLiteral("titleSelectColor");
inline const QString itemRadius = QStringLiteral("itemRadius");
inline const QString itemBorderWidth = QStringLiteral("itemBorderWidth");
inline const QString itemBorderColor = QStringLiteral("itemBorderColor");
inline const QString selectItemBorderColor = QStringLiteral("selectItemBorderColor");
inline const QString itemIsSelected = QStringLiteral("itemIsSelected");
inline const QString image = QStringLiteral("image");
} // namespace TextFlowLayoutKey

// The tags. The data source and delegate usually own the view, so both are plain pointers.
class TextFlowLayoutViewDataSource {
public:
    virtual ~TextFlowLayoutViewDataSource() = default;
    virtual int flowLayoutViewNumberOfRows(TextFlowLayoutView *view) = 0;
    virtual QVariantMap buttonConfigForRowAtIndex(TextFlowLayoutView *view, int index) = 0;
};

// Sizes and reports; nullopt means the delegate does not answer.
class TextFlowLayoutViewDelegate {
public:
    virtual ~TextFlowLayoutViewDelegate() = default;
    virtual double itemHeightFoxIndex(TextFlowLayoutView *view, int index) = 0;
    virtual std::optional<double> minimumLineSpacingFoxIndex(TextFlowLayoutView *view, int index)
    {
        Q_UNUSED(view);
        Q_UNUSED(index);
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingFoxIndex(TextFlowLayoutView *view, int index)
    {
        Q_UNUSED(view);
        Q_UNUSED(index);
        return std::nullopt;
    }
    virtual std::optional<double> flowLayoutViewForExtraWidth(TextFlowLayoutView *view)
    {
        Q_UNUSED(view);
        return std::nullopt;
    }
    virtual void clickTagViewWithIndex(int index, const QString &text)
    {
        Q_UNUSED(index);
        Q_UNUSED(text);
    }
    virtual void flowLayoutViewDidUpdateFrameWithHeight(double height, TextFlowLayoutView *view)
    {
        Q_UNUSED(height);
        Q_UNUSED(view);
    }
};

// Short labels as buttons flowing left to right in rows; the view sets its own height
// to fit them. Single-select or toggling; with allowShank a long press lets tags be
// dragged onto each other to swap their places on screen.
class TextFlowLayoutView : public platform::View {
    Q_OBJECT
public:
    explicit TextFlowLayoutView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void setupUIWithFrame(const QRectF &frame);
    void reloadData();
    double getViewHeight() const { return m_viewHeight; }
    static QSizeF sizeWithString(const QString &text, double height, const QFont &font);

    void setSelectIndex(int index);
    int selectIndex() const { return m_selectIndex; }
    void setMultiSelectBtn(platform::Button *button);

    void setTitleFont(const QFont &font);
    void setRadius(double radius);
    void setBorderWidth(double width);
    void setBorderColor(const QColor &color);
    void setTagbackgroundColor(const QColor &color);
    void setTagTitleColor(const QColor &color);

    TextFlowLayoutViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextFlowLayoutViewDelegate *d) { m_delegate = d; }
    TextFlowLayoutViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TextFlowLayoutViewDataSource *d) { m_dataSource = d; }

    bool contain() const { return m_contain; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF originPoint() const { return m_originPoint; }
    bool allowShank() const { return m_allowShank; }
    void setAllowShank(bool on) { m_allowShank = on; }
    bool singleSelectMode() const { return m_singleSelectMode; }
    void setSingleSelectMode(bool on) { m_singleSelectMode = on; }
    bool isShanking() const { return m_isShanking; }
    bool deleteMode() const { return m_deleteMode; }
    void setDeleteMode(bool on) { m_deleteMode = on; }
    // The row height: one value behind both spellings.
    double itemHeight() const { return m_itemHight; }
    void setItemHeight(double h) { m_itemHight = h; }
    double itemHight() const { return m_itemHight; }
    void setItemHight(double h) { m_itemHight = h; }
    double itemMaxWidth() const { return m_itemMaxWidth; }
    void setItemMaxWidth(double w) { m_itemMaxWidth = w; }
    void setMaxItemWidth(double w) { m_itemMaxWidth = w; }
    double viewHeight() const { return m_viewHeight; }
    double totalWidth() const { return m_totalWidth; }
    void setTotalWidth(double w) { m_totalWidth = w; }
    double edgeWidth() const { return m_edgeWidth; }
    void setEdgeWidth(double w) { m_edgeWidth = w; }
    double rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(double s) { m_rowSpacing = s; }
    double extraWidth() const { return m_extraWidth; }
    void setExtraWidth(double w) { m_extraWidth = w; }
    const QList<platform::Button *> &buttonArray() const { return m_buttonArray; }
    double cur_xPoint() const { return m_curX; }
    double cur_yPoint() const { return m_curY; }
    QFont font() const { return m_font; }
    QColor curBackColor() const { return m_curBackColor; }
    QColor curTextColor() const { return m_curTextColor; }
    double curRadius() const { return m_curRadius; }

    // Touch handling, public for the recognisers and for tests.
    void selectBtnClick(platform::Button *button);
    void longClick(platform::GestureRecognizer *recognizer);
    void panClick(platform::GestureRecognizer *recognizer);
    void tranformWithSender(platform::GestureRecognizer *recognizer);
    int indexOfPoint(const QPointF &point, platform::Button *button) const;
    void addShakingAnimation(platform::Button *button);
    // The one animation key a tag carries while it shakes ("shake"), or empty.
    static QString animationKey(const platform::Button *button);

private:
    void placeTag(platform::Button *button, double w, double W, double &cx, double &cy);
    QVariantMap configAt(int index) const;
    platform::Button *makeTag();
    static void resetTag(platform::Button *button);
    void styleTag(platform::Button *button, const QVariantMap &config, const QString &title,
                  const QFont &font);
    bool isStyledWith(platform::Button *button, const QVariantMap &config, const QString &title,
                      const QFont &font) const;
    // The tag's font: the view's, or the system font of the configuration's size.
    QFont fontFor(const QVariantMap &config);
    static const QString &tagName(int index);
    void moveCentre(platform::Button *button, const QPointF &centre, bool animated);

    bool m_contain = false;
    QPointF m_startPoint;
    QPointF m_originPoint;
    bool m_allowShank = false;
    bool m_singleSelectMode = false;
    bool m_isShanking = false;
    bool m_deleteMode = false;
    int m_selectIndex = -1;
    TextFlowLayoutViewDelegate *m_delegate = nullptr;
    TextFlowLayoutViewDataSource *m_dataSource = nullptr;
    double m_viewHeight = 0;
    double m_totalWidth = 0;
    double m_itemHight = 0;
    double m_itemMaxWidth = 0;
    double m_edgeWidth = 10;
    double m_rowSpacing = 10;
    double m_extraWidth = 15;
    QList<platform::Button *> m_buttonArray;
    // Tags of an earlier, longer configure, hidden until one is needed again.
    QList<platform::Button *> m_spareButtons;
    // The configuration each tag was last styled with, while nothing has changed it since:
    // a card configured again with the same tags styles none of them again.
    QHash<const platform::Button *, QVariantMap> m_styledWith;
    std::optional<std::pair<QVariant, QFont>> m_sizedFont;
    double m_curX = 0;
    double m_curY = 0;
    QFont m_font;
    QColor m_curBackColor;
    QColor m_curTextColor;
    double m_curRadius = 0;
    // A long press that started the shake ends in a release that is no tap.
    bool m_swallowNextClick = false;
    QSizeF m_dragSize;
};
