#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include "platform/ui/ImageView.h"

#include <QPointer>
#include <functional>

namespace platform {
class ImageView;
}

class QVSearchBarView;

// All optional.
class QVSearchBarViewDelegate {
public:
    virtual ~QVSearchBarViewDelegate() = default;
    virtual void qvSearchBarViewTextDidBeginEditing(QVSearchBarView *bar) { Q_UNUSED(bar); }
    virtual void qvSearchBarViewTextDidEndEditing(QVSearchBarView *bar) { Q_UNUSED(bar); }
    virtual void qvSearchBarView(QVSearchBarView *bar, const QString &text)
    {
        Q_UNUSED(bar);
        Q_UNUSED(text);
    }
    virtual void qvSearchBarViewDidClickDone(QVSearchBarView *bar) { Q_UNUSED(bar); }
};

// A one-line search field in a rounded container with a magnifier. Reports editing start
// and end, committed text changes (never while an input method composes) and the search
// key, to the delegate first and then to the blocks.
class QVSearchBarView : public platform::View, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    using TextBlock = std::function<void(const QString &)>;
    explicit QVSearchBarView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    void inputViewBecomeFirstResponder();
    void inputViewResignFirstResponder();
    QString text() const;
    void setText(const QString &text);

    QColor barBackgroundColor() const { return m_barBackgroundColor; }
    void setBarBackgroundColor(const QColor &c);
    QColor barTextColor() const { return m_barTextColor; }
    void setBarTextColor(const QColor &c);
    QFont barFont() const { return m_barFont; }
    void setBarFont(const QFont &f);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    double barCornerRadius() const { return m_barCornerRadius; }
    void setBarCornerRadius(double r);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &p);
    // The desktop has no keyboard: the view is handed to the field and not kept here.
    QWidget *accessoryView() const { return nullptr; }
    void setAccessoryView(QWidget *v);

    void updateInputViewLeftMargin(double margin);
    void updateInputContainerViewLeftMargin(double margin);
    void addInputContainerViewBorderWithColor(const QColor &color);

    QVSearchBarViewDelegate *barDelegate() const { return m_barDelegate; }
    void setBarDelegate(QVSearchBarViewDelegate *d) { m_barDelegate = d; }
    TextBlock textDidBeginEditingBlock, textDidEndEditingBlock, textDidChangedBlock, textDidClickDoneBlock;

    platform::View *inputContainerView();
    platform::ImageView *searchIconView();
    platform::TextField *inputView();

    void layoutSubviews() override;

    // Text field answers.
    std::optional<bool> shouldReturn(platform::TextField *f) override;
    void didBeginEditing(platform::TextField *f) override;
    void didEndEditing(platform::TextField *f) override;

private:
    void commonInit();
    void editingChanged();

    QColor m_barBackgroundColor = Qt::white;
    QColor m_barTextColor = Qt::black;
    QFont m_barFont;
    QColor m_borderColor;
    double m_barCornerRadius = 0;
    QString m_placeholder;
    QVSearchBarViewDelegate *m_barDelegate = nullptr;
    QPointer<platform::View> m_inputContainerView;
    QPointer<platform::ImageView> m_searchIconView;
    QPointer<platform::TextField> m_inputView;
    double m_containerLeft = 16;
    double m_inputLeft = -1; // -1: after the icon
};
