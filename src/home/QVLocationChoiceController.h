#pragma once

#include "platform/ui/ViewController.h"

#include <functional>

// The manual place choice: the cities of the city list, one tap caches the chosen one.
class QVLocationChoiceController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVLocationChoiceController(QObject *parent = nullptr);
    void viewDidLoad() override;
    // Province, city; the home page caches the choice.
    std::function<void(const QString &province, const QString &city)> didChooseCity;
    void choose(const QString &province, const QString &city);
};
