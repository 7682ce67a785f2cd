#pragma once

#include "sdk/ImagePickerController.h"

// The camera picker's camera: the device's cameras, their permission and the camera page in
// its photos-only mode. The app installs it at launch.
class ShortVideoPickerCamera : public sdk::ImagePickerCamera {
public:
    static void install();

    bool isAvailable() const override;
    sdk::AVAuthorizationStatus authorizationStatus() const override;
    void setAuthorizationStatus(sdk::AVAuthorizationStatus status) override;
    void requestAccess(std::function<void(bool granted)> answer) override;
    platform::ViewController *makeStillPage(std::function<void(const QImage &)> shot,
                                            std::function<void()> closed) override;
};
