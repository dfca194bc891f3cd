#pragma once
// One stored-procedure parameter as the system tables give it, with the value the
// input-parameters dialog collects for it. The dialog's controls are referenced, never owned.
#include "ColumnType.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace model {

struct TjxParamInfo {
    QString procedureName;
    int parameterNumber = 0;
    int fieldType = 0;
    int subType = 0;
    int segmentLength = 0;
    int fieldLength = 0;
    int scale = 0;
    int precision = 0;
    // Not read for parameters; kept for the type text routine.
    int characterLength = 0;
    QString dimensionsText;
    int collationId = 0;
    int characterSetId = 0;
    QString characterSetName;
    QString collationName;
    bool input = false;
    QVariant value;
    QPointer<QObject> editControl;
    QPointer<QObject> nullCheckBox;

    // The stored type (the array bounds stay in dimensionsText).
    ColumnType columnType() const
    {
        return {.type = ServerType(fieldType), .subType = subType, .byteLength = fieldLength,
                .characterLength = characterLength, .precision = precision, .scale = scale,
                .segmentSize = segmentLength};
    }
};

} // namespace model
