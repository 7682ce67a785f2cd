#pragma once

#include <QImage>
#include <QString>
#include <memory>

// A picture that came back from the paint editor, saved as PNG in the user's folder.
class QVEditPhotoItem {
public:
    static std::shared_ptr<QVEditPhotoItem> factoryEditImageModel(const QImage &image);

    QImage editImage() const { return m_editImage; }
    QString editName() const { return m_editName; }
    QString editPath() const { return m_editPath; }
    qint64 editWidth() const { return m_editWidth; }
    qint64 editHeight() const { return m_editHeight; }
    qint64 editSize() const { return m_editSize; }

private:
    QImage m_editImage;
    QString m_editName;
    QString m_editPath;
    qint64 m_editWidth = 0;
    qint64 m_editHeight = 0;
    qint64 m_editSize = 0;
};
