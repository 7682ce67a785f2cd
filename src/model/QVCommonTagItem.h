#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A coloured tag: its name and a hex colour such as "#5D77A5".
class QVCommonTagItem {
public:
    static const QVJsonMapper<QVCommonTagItem> &jsonMapper();

    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QString color() const { return m_color; }
    void setColor(const QString &v) { m_color = v; }

private:
    QString m_name;
    QString m_color;
};
