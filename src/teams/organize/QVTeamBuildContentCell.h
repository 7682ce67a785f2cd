#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "ui/QVTextField.h"

#include <QPointer>
#include <functional>

// Fees per man and per woman and the head-count limit; the fee lines follow the gender
// rule (one line for a one-gender team). Every change goes to the form by field tag:
// 0 men's fee, 1 women's fee, 2 head count.
class QVTeamBuildContentCell : public platform::TableViewCell, public QVTextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildContentCell");
    explicit QVTeamBuildContentCell(QWidget *parent = nullptr);

    std::function<void(qint64 tag, const QString &text)> textDidChangeBlock;

    platform::Label *boyLabel() const { return m_boyLabel; }
    platform::Label *girlLabel() const { return m_girlLabel; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    platform::View *boyView() const { return m_boyView; }
    platform::View *girlView() const { return m_girlView; }
    platform::View *numberView() const { return m_numberView; }
    QVTextField *boyTextField() const { return m_boyTextField; }
    QVTextField *girlTextField() const { return m_girlTextField; }
    QVTextField *numberTextField() const { return m_numberTextField; }

    platform::View *factoryInputViewWithTag(uint tag);
    void configBoyPrice(const QString &boyPrice, const QString &girlPrice, const QString &count,
                        uint genderType);

    void qv_textFieldTextChange(QVTextField *field) override;

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_boyLabel, m_girlLabel, m_numberLabel, m_boyUnitLabel, m_girlUnitLabel,
        m_personLabel;
    QPointer<platform::View> m_boyView, m_girlView, m_numberView;
    QPointer<QVTextField> m_boyTextField, m_girlTextField, m_numberTextField;
    uint m_genderType = 0;
};
