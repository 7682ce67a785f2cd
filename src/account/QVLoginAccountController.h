#pragma once

#include "account/PQCodeSplitInputView.h"
#include "core/link/RequestScope.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <functional>

namespace platform {
class TextView;
class Label;
class View;
} // namespace platform

// SMS login: a mobile number (grouped 3-4-4), a 4-digit code sent by SMS or read out by a
// call, the agreement tick and the login. Presented with a close button or pushed with a
// back button by the one-tap login, which closes the flow through loginSuccessHandler.
class QVLoginAccountController : public platform::ViewController, public PQCodeSplitInputViewDelegate {
    Q_OBJECT
public:
    explicit QVLoginAccountController(QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void createUI();
    void navGoBack();
    void getSmsCode();
    void getVoiceCodeClick();
    void beginCountBtn();
    void clickAgreeBtn();
    void loginHandle();
    void phoneNumberFormat(platform::TextField *field);
    // Both adjust the caret position they are given.
    static QString removeNonDigits(const QString &text, int *cursorPosition);
    static QString insertSpacesEveryFourDigitsIntoString(const QString &text, int *cursorPosition);
    // The agreement links; false: handled here.
    bool textViewShouldInteractWithURL(const QString &url);
    void codeSplitInputViewTextChanged(PQCodeSplitInputView *view) override;

    platform::TextField *phoneField() const { return m_phoneField; }
    QVGradientButton *loginBtn() const { return m_loginBtn; }
    PQCodeSplitInputView *codeView() const { return m_codeView; }
    platform::Button *agreeBtn() const { return m_agreeBtn; }
    platform::CountDownButton *countBtn() const { return m_countBtn; }
    QString formatedPhone() const { return m_formatedPhone; }
    bool codeRequested() const { return m_codeRequested; }
    void setCodeRequested(bool on) { m_codeRequested = on; }
    bool startLogining() const { return m_startLogining; }
    void setStartLogining(bool on) { m_startLogining = on; }
    bool enableReturn() const { return m_enableReturn; }
    void setEnableReturn(bool on) { m_enableReturn = on; }
    std::function<void()> loginSuccessHandler() const { return m_loginSuccessHandler; }
    void setLoginSuccessHandler(std::function<void()> h) { m_loginSuccessHandler = std::move(h); }

    // Widths of the code button: before the first request, counting, after.
    static constexpr int kCodeBtnWidth = 85;
    static constexpr int kCodeBtnCountingWidth = 75;
    static constexpr int kCodeBtnAgainWidth = 105;
    static constexpr int kCountSeconds = 60;

private:
    void requestCode(const QString &type);
    void layout();
    void updateLoginEnabled();
    QString phoneDigits() const;

    QPointer<platform::TextField> m_phoneField;
    QPointer<QVGradientButton> m_loginBtn;
    QPointer<PQCodeSplitInputView> m_codeView;
    QPointer<platform::Button> m_agreeBtn;
    QPointer<platform::CountDownButton> m_countBtn;
    platform::Label *m_titleLabel = nullptr;
    platform::View *m_line = nullptr;
    platform::Button *m_voiceBtn = nullptr;
    platform::TextView *m_agreementView = nullptr;
    QString m_formatedPhone;
    bool m_codeRequested = false;
    bool m_startLogining = false;
    bool m_enableReturn = false;
    std::function<void()> m_loginSuccessHandler;
    QString m_previousTextFieldContent;
    int m_previousSelection = 0;
    int m_codeBtnWidth = kCodeBtnWidth;
    RequestScope m_requests;
};
