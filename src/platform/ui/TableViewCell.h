#pragma once

#include "platform/ui/View.h"

namespace platform {

class Label;
class ImageView;

// A row of a table: a content view (add subviews there), an optional title, detail
// and image in the default arrangement, selection look and a separator.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }
    Label *textLabel();
    Label *detailTextLabel();
    ImageView *imageView();

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle s) { m_selectionStyle = s; }
    AccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryType(AccessoryType a);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Separator line along the bottom, indented from the left.
    void setSeparatorHidden(bool hidden);
    void setSeparatorInsetLeft(double left);
    void setSeparatorColor(const QColor &c);

    // The height the cell needs at this width, for rows of automatic height. The default
    // asks the widget's height-for-width, else its size hint.
    virtual double fittingHeight(double width);

    // Called before the cell is handed out again by dequeueReusableCell.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_reuseIdentifier;
    View *m_contentView = nullptr;
    Label *m_textLabel = nullptr;
    Label *m_detailLabel = nullptr;
    ImageView *m_imageView = nullptr;
    View *m_separator = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    AccessoryType m_accessory = AccessoryType::None;
    bool m_selected = false;
    bool m_highlighted = false;
    double m_separatorLeft = 15;
};

} // namespace platform
