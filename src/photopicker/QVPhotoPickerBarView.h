#pragma once

#include "photopicker/QVPhotoPickerConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

// Taps of the bottom bar; the preview tap is optional (nullopt: not answered).
class QVPhotoPickerBarViewDelegate {
public:
    virtual ~QVPhotoPickerBarViewDelegate() = default;
    virtual void bottomBarDidClickEditBtn() = 0;
    virtual void bottomBarDidClickOriginalBtn() = 0;
    virtual void bottomBarDidClickDoneBtn() = 0;
    virtual std::optional<bool> bottomBarDidClickPreviewBtn() { return std::nullopt; }
};

// The bar under the grid and the preview: "预览", "编辑", the "原图" toggle and the done
// button with the count of selected items. It keeps no selection; its screen tells it
// the counts after every change.
class QVPhotoPickerBarView : public platform::View {
    Q_OBJECT
public:
    QVPhotoPickerBarView(const QRect &frame, bool preViewBtnHidden, bool isEditEnable,
                         const std::shared_ptr<QVPhotoPickerConfig> &config, QWidget *parent = nullptr);

    QVPhotoPickerBarViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPhotoPickerBarViewDelegate *d) { m_delegate = d; }
    platform::Button *preViewBtn();
    platform::Button *editBtn();
    platform::Button *originalBtn();
    platform::Button *doneBtn();
    platform::Label *countLabel();
    platform::View *doneLine();
    std::shared_ptr<QVPhotoPickerConfig> config() const { return m_config.lock(); }

    void refreshBarViewStateWithAllListCount(qint64 all, qint64 photos, qint64 videos, bool photoEditable,
                                             bool videoEditable);
    void configOriginalBtnSelected(bool selected);
    void canEdit(bool enabled);
    // The count label's scale while its number pops (1 at rest).
    double countScale() const { return m_countScale; }

    void didClickPreViewBtn();
    void didClickEditBtn();
    void didClickDoneBtn();
    void originalBtnClick();

    void layoutSubviews() override;

private:
    void popCount(bool resetInsets);
    void placeCount();

    QVPhotoPickerBarViewDelegate *m_delegate = nullptr;
    std::weak_ptr<QVPhotoPickerConfig> m_config;
    bool m_preViewHidden = false;
    platform::Button *m_preViewBtn = nullptr;
    platform::Button *m_editBtn = nullptr;
    platform::Button *m_originalBtn = nullptr;
    platform::Button *m_doneBtn = nullptr;
    platform::Label *m_countLabel = nullptr;
    platform::View *m_doneLine = nullptr;
    platform::View *m_topLine = nullptr;
    double m_countScale = 1.0;
};
