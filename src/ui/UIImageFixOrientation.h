#pragma once

#include <QImage>
#include <QSizeF>
#include <optional>

// UIImage(FixOrientation): redraws a photo so its pixels stand upright, before it is
// turned into JPEG data for upload.
namespace FixOrientation {

// The photo's orientation tag, as the picker gives it.
enum ImageOrientation {
    ImageOrientationUp = 0,
    ImageOrientationDown = 1,
    ImageOrientationLeft = 2,
    ImageOrientationRight = 3,
    ImageOrientationUpMirrored = 4,
    ImageOrientationDownMirrored = 5,
    ImageOrientationLeftMirrored = 6,
    ImageOrientationRightMirrored = 7,
};

// A photo: its stored pixels, the tag saying how they must be turned for display, and
// its scale (pixels per point).
struct TaggedImage {
    QImage image;
    int imageOrientation = ImageOrientationUp;
    double scale = 1.0;
    // The size in points as shown: the pixel size over the scale, sides swapped for the
    // left and right tags.
    QSizeF size() const;
};

// Up: the photo itself. Otherwise a new photo tagged up at scale 1 whose pixel size is
// the former size in points. None when the photo has no pixels in a drawable format.
std::optional<TaggedImage> fixOrientation(const TaggedImage &photo);

} // namespace FixOrientation
