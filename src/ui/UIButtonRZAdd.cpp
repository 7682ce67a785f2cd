/*
 * Places a button's image left of (0), right of (1), above (2) or below (3) its title. It measures
 * both parts, shifts them with image and title insets, and sets content insets that fit the new
 * arrangement.
 */
#include "ui/UIButtonRZAdd.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/UIEdgeInsets.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

namespace RZAdd {

void setImagePosition(platform::Button *button, long position, double spacing)
{
    if (!button)
        return;
    // Current title and image become the normal state's.
    const QString title = button->currentTitle();
    const QPixmap image = button->currentImage();
    button->setTitle(title, platform::ControlState::Normal);
    button->setImage(image, platform::ControlState::Normal);
    // The code is checked only here, so an unknown position still rewrites the normal title and
    // image but leaves the insets alone.
    if (position < 0 || position > 3)
        return;

    const QSizeF imageSize = platform::Image::pointSize(image);
    const double iw = imageSize.width(), ih = imageSize.height();
    const QFontMetricsF fm(button->titleFont());
    const double tw = title.isEmpty() ? 0 : qCeil(fm.horizontalAdvance(title));
    const double th = title.isEmpty() ? 0 : qCeil(fm.height());
    const double s = spacing, a = spacing / 2.0;
    switch (position) {
    case 0:
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, -a, 0, a));
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, a, 0, -a));
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, a, 0, a));
        break;
    case 1:
        // With spacing 8, an image 20 wide and a title 50 wide, the image goes 54 right and the
        // title 24 left.
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, a + tw, 0, -(a + tw)));
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, -(a + iw), 0, a + iw));
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, a, 0, a));
        break;
    case 2:
        button->setImageEdgeInsets(UIEdgeInsetsMake(-(a + ih / 2), tw / 2, a + ih / 2, -tw / 2));
        button->setTitleEdgeInsets(UIEdgeInsetsMake(a + th / 2, -iw / 2, -(a + th / 2), iw / 2));
        // Side by side the parts take max(ih, th) in height and iw + tw in width. These insets add
        // min(ih, th) + s and take off min(iw, tw), which leaves ih + th + s and max(iw, tw). With
        // ih 20, th 16 and s 8, top 14 and bottom 10 turn 20 into 44.
        button->setContentEdgeInsets(UIEdgeInsetsMake(
            a + ih / 2, -std::min(iw, tw) / 2, std::min(ih, th) + s - (a + ih / 2), -std::min(iw, tw) / 2));
        break;
    case 3:
        button->setImageEdgeInsets(UIEdgeInsetsMake(a + ih / 2, tw / 2, -(a + ih / 2), -tw / 2));
        button->setTitleEdgeInsets(UIEdgeInsetsMake(-(a + th / 2), -iw / 2, a + th / 2, iw / 2));
        button->setContentEdgeInsets(UIEdgeInsetsMake(
            std::min(ih, th) + s - (a + ih / 2), -std::min(iw, tw) / 2, a + ih / 2, -std::min(iw, tw) / 2));
        break;
    }
}

} // namespace RZAdd
