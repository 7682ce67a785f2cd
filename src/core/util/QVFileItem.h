/*
 * Plain holder for a file's name, path and size: the factory or the setters fill it and the
 * getters return copies. The size stays text, neither parsed nor given a unit, and no field is
 * checked against the others.
 */
#pragma once

#include <QString>
#include <memory>

// A picked file: name, path and size, all texts.
class QVFileItem {
public:
    static std::shared_ptr<QVFileItem> factorySelectFileModelWithFilename(const QString &filename,
                                                                          const QString &filepath,
                                                                          const QString &filesize);
    QString filename() const { return m_filename; }
    void setFilename(const QString &v) { m_filename = v; }
    QString filepath() const { return m_filepath; }
    void setFilepath(const QString &v) { m_filepath = v; }
    QString filesize() const { return m_filesize; }
    void setFilesize(const QString &v) { m_filesize = v; }

private:
    QString m_filename;
    QString m_filepath;
    QString m_filesize;
};
