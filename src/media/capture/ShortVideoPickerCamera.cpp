/*
 * Connects the image picker to the device's cameras and to the app's own camera page. Availability
 * and permission calls go straight to CaptureDevice for video, while makeStillPage builds a page
 * and narrows its results down to plain images.
 */
#include "media/capture/ShortVideoPickerCamera.h"

#include "media/capture/KXShortVideoController.h"
#include "platform/av/CaptureDevice.h"

using platform::AuthorizationStatus;
using platform::CaptureDevice;
using platform::MediaType;

void ShortVideoPickerCamera::install()
{
    sdk::ImagePickerController::setCamera(std::make_shared<ShortVideoPickerCamera>());
}

bool ShortVideoPickerCamera::isAvailable() const
{
    return !CaptureDevice::devices(MediaType::Video).isEmpty();
}

sdk::AVAuthorizationStatus ShortVideoPickerCamera::authorizationStatus() const
{
    // Both enums carry the platform's numbers.
    return sdk::AVAuthorizationStatus(int(CaptureDevice::authorizationStatus(MediaType::Video)));
}

void ShortVideoPickerCamera::setAuthorizationStatus(sdk::AVAuthorizationStatus status)
{
    CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus(int(status)));
}

void ShortVideoPickerCamera::requestAccess(std::function<void(bool)> answer)
{
    CaptureDevice::requestAccess(MediaType::Video, std::move(answer));
}

platform::ViewController *ShortVideoPickerCamera::makeStillPage(std::function<void(const QImage &)> shot,
                                                                std::function<void()> closed)
{
    // Made without a parent, so whoever receives the page has to own it.
    auto *page = new KXShortVideoController;
    page->onlyTakePhoto = true;
    // Only an item of type 0 that really holds an image is passed on. The callback is tested as
    // well, because calling an empty std::function throws.
    page->sendHandler = [shot = std::move(shot)](const KXCaptureMediaItemRef &item) {
        if (item && item->type == 0 && !item->captureImage.isNull() && shot)
            shot(item->captureImage);
    };
    page->didDisappear = std::move(closed);
    return page;
}
