#pragma once

#include <QMap>
#include <QString>

// A flat dictionary of text parameters, as every server method takes them.
using Params = QMap<QString, QString>;
