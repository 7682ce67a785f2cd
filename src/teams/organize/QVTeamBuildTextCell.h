#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "teams/organize/TeamBuildRow.h"

#include <QPointer>
#include <functional>

// A free-text row of the team form: court (3), activity name (5), description (12). The
// text view grows with its text up to 200 points, then scrolls.
class QVTeamBuildTextCell : public TeamBuildRow {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildTextCell");
    static constexpr int kMaxLength = 2000;
    static constexpr double kMaxTextHeight = 200;

    explicit QVTeamBuildTextCell(QWidget *parent = nullptr);

    uint cellType() const { return m_cellType; }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n);
    platform::TextView *textView() const { return m_textView; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    double textViewHeight() const { return m_textHeight; }

    std::function<void(uint cellType, const QString &text)> didInputCellTextChangedBlock;
    std::function<void()> didInputCellTextReturnBlock;

    void configCell(uint cellType, const QString &content, bool isEditTeam, uint teamBuildType);
    void becomeResponder();
    QString inputText() const;

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void textChanged();
    // Measures the text and caps the view at 200 points (scrolling from then on).
    void updateHeight();
    QPointer<platform::TextView> m_textView;
    uint m_cellType = 0;
    int m_maxLength = kMaxLength;
    double m_textLeft = 60;
    double m_textHeight = 36;
    bool m_scrollEnabled = false;
    QString m_lastText;
};
