#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QPixmap>
#include <QtGlobal>
#include <functional>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// The kind of a standard placeholder.
using QVPlaceholderType = qint64;
enum : QVPlaceholderType {
    QVPlaceholderTypeLoading = 0,
    QVPlaceholderTypeNoData = 1,
    QVPlaceholderTypeNoSearchResult = 2,
    QVPlaceholderTypeNoRecommend = 3,
    QVPlaceholderTypeNoInvitee = 4,
    QVPlaceholderTypeNoMessage = 5,
    QVPlaceholderTypeNoNetwork = 6,
    QVPlaceholderTypeNoCoupon = 7,
    QVPlaceholderTypeEmptyFavourites = 8,
};

// The standard placeholder: a picture, a line of text and, for some kinds, a retry
// button; for loading, a frame animation under the text. It has no size of its own:
// sizeThatFits gives what its pieces need, and layoutSubviews centres them.
class QVPlaceholderView : public platform::View {
    Q_OBJECT
public:
    explicit QVPlaceholderView(QWidget *parent = nullptr);
    ~QVPlaceholderView() override;

    // Handler first, then the type; a non-empty title replaces the type's text.
    static QVPlaceholderView *placeholderWithType(QVPlaceholderType type, const QString &title,
                                                  std::function<void()> expandHandle);
    static QVPlaceholderView *placeholderWithType(QVPlaceholderType type, const QString &title);
    static QVPlaceholderView *placeholderWithType(QVPlaceholderType type, std::function<void()> expandHandle);

    QVPlaceholderType type() const { return m_type; }
    void setType(QVPlaceholderType type);

    std::function<void()> expandTapHandler() const { return m_expandTapHandler; }
    void setExpandTapHandler(std::function<void()> handler) { m_expandTapHandler = std::move(handler); }

    platform::ImageView *indicatorView() const { return m_indicatorView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Button *expandBtn() const { return m_expandBtn; }
    platform::ImageView *animationView() const { return m_animationView; }
    // Which of the two exclusive layout rules is on (the button's or the animation's).
    bool isExpandTopConstraintActive() const { return m_expandTopActive; }
    bool isAnimationTopConstraintActive() const { return !m_expandTopActive; }

    // The loading frames that the bundle has, in order.
    static QList<QPixmap> indicatorAnimationImages();
    void expandBtnClicked();

    QSize sizeThatFits(const QSize &room) const override;
    QSize sizeHint() const override { return sizeThatFits(QSize()); }
    void layoutSubviews() override;

protected:
    bool event(QEvent *e) override;

private:
    void setupViews();
    void didMoveToSuperview();
    struct Frames {
        QRect picture, text, button, animation;
        QSize size;
    };
    Frames computeFrames() const;

    platform::ImageView *m_indicatorView = nullptr;
    platform::Label *m_titleLabel = nullptr;
    platform::Button *m_expandBtn = nullptr;
    platform::ImageView *m_animationView = nullptr;
    QVPlaceholderType m_type = -1;
    std::function<void()> m_expandTapHandler;
    bool m_expandTopActive = true;
};
