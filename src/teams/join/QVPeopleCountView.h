#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>
#include <utility>

// The men and women to sign up for a team: one row per admitted gender with its price,
// minus, count and plus. Counts never go below 0 through the buttons and plus stops at
// maxCount; every tap reports both counts, men first.
class QVPeopleCountView : public platform::View {
    Q_OBJECT
public:
    explicit QVPeopleCountView(QWidget *parent = nullptr);
    QVPeopleCountView(bool existPrice, const QString &boyPrice, const QString &girlPrice, uint genderType,
                      qint32 maxCount, QWidget *parent = nullptr);

    bool existPrice() const { return m_existPrice; }
    QString boyPrice() const { return m_boyPrice; }
    QString girlPrice() const { return m_girlPrice; }
    uint genderType() const { return m_genderType; }
    qint32 maxCount() const { return m_maxCount; }
    void setMaxCount(qint32 v) { m_maxCount = v; }
    qint32 boyCount() const { return m_boyCount; }
    void setBoyCount(qint32 n);
    qint32 girlCount() const { return m_girlCount; }
    void setGirlCount(qint32 n);

    std::function<void(int boyCount, int girlCount)> userCountChangedBlock;

    platform::Button *boySubtractBtn() const { return m_boySubtractBtn; }
    platform::Label *boyCountLabel() const { return m_boyCountLabel; }
    platform::Button *boyAddBtn() const { return m_boyAddBtn; }
    platform::Button *girlSubtractBtn() const { return m_girlSubtractBtn; }
    platform::Label *girlCountLabel() const { return m_girlCountLabel; }
    platform::Button *girlAddBtn() const { return m_girlAddBtn; }

    void clickBoySubtractBtn();
    void clickBoyAddBtn();
    void clickGirlSubtractBtn();
    void clickGirlAddBtn();

    // The counts a stepper starts with: 1 man for a men-only team, 1 woman for a women-only
    // one, else 1 person of the signed-in user's gender (a man unless she is a woman).
    static std::pair<qint32, qint32> startingCounts(uint genderType);
    // One row, or two when both genders may join.
    static double heightForGenderType(uint genderType)
    {
        return genderType == 1 || genderType == 2 ? 54 : 98;
    }
    void layoutSubviews() override;

private:
    void build();
    void refresh();
    void changed();
    platform::AttributedString titleFor(bool boy, const QString &price) const;

    bool m_existPrice = false;
    QString m_boyPrice = QStringLiteral("0");
    QString m_girlPrice = QStringLiteral("0");
    uint m_genderType = 0;
    qint32 m_maxCount = 0;
    qint32 m_boyCount = 0;
    qint32 m_girlCount = 0;
    QPointer<platform::Label> m_boyTitleLabel;
    QPointer<platform::Button> m_boySubtractBtn;
    QPointer<platform::Label> m_boyCountLabel;
    QPointer<platform::Button> m_boyAddBtn;
    QPointer<platform::Label> m_girlTitleLabel;
    QPointer<platform::Button> m_girlSubtractBtn;
    QPointer<platform::Label> m_girlCountLabel;
    QPointer<platform::Button> m_girlAddBtn;
};
