#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QVector>
#include <functional>

class KXPaintBtn;
class KXPaintScrollView;

namespace platform {
class Button;
class ScrollView;
} // namespace platform

// The paint editor's whole user interface: the canvas scroll view, the bottom toolbar
// (cancel, brush menu, colour panel, send), the brush menu (undo, eraser, pencil) and the
// colour and size panel. A chosen entry is shown by disabling its button. All frames are
// fixed at creation from the view's size.
class KXPaintControllerView : public platform::View {
    Q_OBJECT
public:
    KXPaintControllerView(const QRectF &frame, const QImage &editImage, QWidget *parent = nullptr);
    ~KXPaintControllerView() override;

    std::function<void(bool canUndo)> didClickCancelBlock;
    std::function<void(const QImage &painted)> didClickSendBlock;

    void leftBtnClick();
    void rightBtnClick();
    void brustMenuShow();
    void colorMenuShow();
    void brustMenuAct(platform::Button *sender);
    void colorMenuAct(KXPaintBtn *sender);
    void sizeMenuAct(KXPaintBtn *sender);
    void observeValueForKeyPath(const QString &keyPath);
    void removeFromSuperview();

    KXPaintScrollView *paintingScrollView() const { return m_paintingScrollView; }
    platform::ScrollView *brustScrollView() const { return m_brustScrollView; }
    platform::View *colorBgView() const { return m_colorBgView; }
    platform::View *toolbarView() const { return m_toolbar; }
    platform::Button *brustBtn() const { return m_brustBtn; }
    platform::Button *colorBtn() const { return m_colorBtn; }
    platform::Button *undoBtn() const { return m_undoBtn; }
    platform::Button *eraserBtn() const { return m_eraserBtn; }
    platform::Button *paintBtn() const { return m_paintBtn; }
    KXPaintBtn *currentColorBtn() const { return m_currentColorBtn; }
    KXPaintBtn *currentSizeBtn() const { return m_currentSizeBtn; }
    const QVector<QColor> &colorValues() const { return m_colorValues; }
    const QVector<float> &sizeValues() const { return m_sizeValues; }

    // The exact frame of brush-menu entry i (widgets round it to whole points).
    static QRectF brustMenuButtonFrame(int i);
    // 34 on a full-screen phone, else 0.
    static double bottomInset();

private:
    void initData();
    void initPaintViewWithEditImage(const QImage &editImage);
    void initBottomMenu();
    void setupPaintBrush();
    void removeObserver();
    platform::Button *makeButton(QWidget *parent, const QString &name, const QRectF &frame,
                                 const QStringList &images);

    QStringList m_brustNormalImages, m_brustHighImages, m_brustSelectImages;
    QStringList m_colorNormalImages, m_colorSelectImages;
    QStringList m_sizeNormalImages, m_sizeHighImages, m_sizeSelectImages;
    QStringList m_colorIndicatorImages;
    QVector<QColor> m_colorValues;
    QVector<float> m_sizeValues;
    platform::ScrollView *m_brustScrollView = nullptr;
    platform::View *m_colorBgView = nullptr;
    platform::View *m_toolbar = nullptr;
    platform::Button *m_brustBtn = nullptr;
    platform::Button *m_colorBtn = nullptr;
    platform::Button *m_undoBtn = nullptr;
    platform::Button *m_eraserBtn = nullptr;
    platform::Button *m_mosaicBtn = nullptr; // declared, never created
    platform::Button *m_textBtn = nullptr;   // declared, never created
    platform::Button *m_paintBtn = nullptr;
    KXPaintScrollView *m_paintingScrollView = nullptr;
    KXPaintBtn *m_currentColorBtn = nullptr;
    KXPaintBtn *m_currentSizeBtn = nullptr;
    QSizeF m_size;
    int m_undoObserver = 0;
    int m_redoObserver = 0;
    bool m_observing = false;
};
