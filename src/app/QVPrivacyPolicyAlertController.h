#pragma once

#include "platform/ui/ViewController.h"

// The privacy consent over the main screens, until the user agrees; declining ends the
// process. The policy and agreement links open inside the consent's own stack.
class QVPrivacyPolicyAlertController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVPrivacyPolicyAlertController(QObject *parent = nullptr);

    platform::ModalPresentationStyle modalPresentationStyle() const override
    {
        return platform::ModalPresentationStyle::Custom;
    }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupViews();
    bool textViewShouldInteractWithURL(const QString &url);
    void agreeBtnClicked();
    void refuseClicked();

    static QString bodyText();
};
