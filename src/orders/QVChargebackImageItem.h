#pragma once

#include <QSizeF>
#include <QString>

// One tile of a picture grid: a saved local picture, or the add tile (isDefalut).
class QVChargebackImageItem {
public:
    bool isDefalut() const { return m_isDefalut; }
    void setIsDefalut(bool v) { m_isDefalut = v; }
    QString filename() const { return m_filename; }
    void setFilename(const QString &v) { m_filename = v; }
    QString filepath() const { return m_filepath; }
    void setFilepath(const QString &v) { m_filepath = v; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF &v) { m_imageSize = v; }

private:
    bool m_isDefalut = false;
    QString m_filename;
    QString m_filepath;
    QSizeF m_imageSize;
};
