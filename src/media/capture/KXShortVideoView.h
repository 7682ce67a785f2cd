/*
 * Gathers the camera controls in one view and passes what the user does to a delegate as numbered
 * actions, zoom factors and focus points. The view also implements the record button's delegate
 * interface, so that button's taps and holds can come in through switchProgressView and go out
 * again as actions. Zoom, focus and review state is kept here and is open to callers through
 * getters.
 */
#pragma once

#include "media/capture/KXSwitchProgressView.h"
#include "platform/av/Gestures.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>

class KXShortVideoView;

// Only the action callback has to be implemented. Zoom and focus have empty bodies, so a receiver
// without them can leave them out.
class KXShortVideoViewDelegate {
public:
    virtual ~KXShortVideoViewDelegate() = default;
    // The nested Action enum can't be named here, as the view's class is only declared so far, so
    // the action travels as an int.
    virtual void shortVideoViewAction(KXShortVideoView *view, int action) = 0;
    virtual void shortVideoViewZoomLens(KXShortVideoView *view, double zoom)
    {
        Q_UNUSED(view);
        Q_UNUSED(zoom);
    }
    virtual void shortVideoViewFocusAtPoint(KXShortVideoView *view, const QPointF &point)
    {
        Q_UNUSED(view);
        Q_UNUSED(point);
    }
};

class KXCameraIconView;

// The camera page's controls over the picture: back, swap, tip, record button, revoke and
// confirm, the focus mark and the gesture area for focus and pinch zoom.
class KXShortVideoView : public platform::View, public KXSwitchProgressViewDelegate {
    Q_OBJECT
public:
    // The values are written out because they cross the delegate interface as bare numbers;
    // renumbering them would change what a receiver gets.
    enum Action {
        Back = 0,
        Swap = 1,
        TakePhoto = 2,
        StartRecording = 3,
        StopRecording = 4,
        Revoke = 5,
        Confirm = 6
    };

    explicit KXShortVideoView(QWidget *parent = nullptr);

    // The delegate type is no QObject, so its lifetime can't be tracked by itself. The guard is a
    // QObject to be watched in its place.
    void setDelegate(KXShortVideoViewDelegate *delegate, QObject *guard);
    bool onlyTakePhoto() const { return m_onlyTakePhoto; }
    void setOnlyTakePhoto(bool on);
    void setCurrentProgress(double progress);
    void showConfirmView(bool show);
    void showFocusImageAtPoint(const QPointF &point);
    void tipLabelAnimation();
    void cameraImageRotateToOrientation(int orientation);

    void backAction();
    void swapAction();
    void revokeAction();
    void confirmAction();
    void tapHandle(platform::GestureRecognizer *g);
    void pinchHandle(platform::PinchGestureRecognizer *g);
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *g);
    // The record button calls this for its tap as well as its hold; the recognizer passed in tells
    // them apart.
    void switchProgressView(KXSwitchProgressView *view,
                            platform::GestureRecognizer *gestureRecognizer) override;

    platform::Button *swapBtn() const { return m_swapBtn; }
    platform::Button *backBtn() const { return m_backBtn; }
    platform::Button *revokeBtn() const { return m_revokeBtn; }
    platform::Button *confirmBtn() const { return m_confirmBtn; }
    platform::Label *tipLabel() const { return m_tipLabel; }
    KXSwitchProgressView *controlView() const { return m_controlView; }
    platform::ImageView *focusImageView();
    platform::View *gestureView() const { return m_gestureView; }
    platform::PinchGestureRecognizer *pinchRecognizer() const { return m_pinch; }
    double cameraIconRotation() const;
    double effectiveScale() const { return m_effectiveScale; }
    double beginGestureScale() const { return m_beginGestureScale; }
    double preScaleNum() const { return m_preScaleNum; }
    bool isShowFocus() const { return m_isShowFocus; }
    bool isReviewing() const { return m_reviewing; }

    void layoutSubviews() override;

private:
    void send(int action);
    void sendZoom(double scale);
    void setTipText(const QString &text);
    bool fullScreenPhone() const;

    // Turns null when the guard object is destroyed, while the plain delegate pointer below would
    // keep its old address.
    QPointer<QObject> m_delegateGuard;
    KXShortVideoViewDelegate *m_delegate = nullptr;
    bool m_onlyTakePhoto = false;
    // The pointers without an initializer are undefined until the constructor sets them, and the
    // inline getters return them unchecked.
    platform::Button *m_swapBtn;
    KXCameraIconView *m_cameraView;
    platform::Button *m_revokeBtn;
    platform::Button *m_confirmBtn;
    KXSwitchProgressView *m_controlView;
    platform::Button *m_backBtn;
    platform::Label *m_tipLabel;
    platform::View *m_gestureView = nullptr;
    platform::ImageView *m_focusImageView = nullptr;
    platform::TapGestureRecognizer *m_tap;
    platform::PinchGestureRecognizer *m_pinch;
    // The scales are ratios, so 1.0 is the neutral start.
    double m_effectiveScale = 1.0;
    double m_beginGestureScale = 1.0;
    double m_preScaleNum = 1.0;
    bool m_isShowFocus = false;
    bool m_reviewing = false;
    double m_reviewSpread = 0; // 0 at rest on the record button, 1 in the review places
    double m_focusScale = 1.0;
    QPointF m_focusCentre;
};
