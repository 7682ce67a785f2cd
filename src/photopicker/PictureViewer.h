#pragma once

#include <QStringList>

class QVPhotoPreviewChooseController;

// The full-screen viewer over pictures at web addresses, as the order and team pages open it.
namespace PictureViewer {

// The pictures at urls, starting on index, nothing to delete.
QVPhotoPreviewChooseController *make(const QStringList &urls, int index);

} // namespace PictureViewer
