#pragma once
// The description of one result column or parameter, as the server described it.
#include <ibase.h>

#include <QString>

namespace fb {

struct ColumnInfo {
    QString name;     // the column's own name
    QString alias;    // the name shown for the result column
    QString relation; // the table or view, when the column comes from one
    int sqlType = 0;  // SQL_... without the nullable bit
    int subType = 0;  // BLOB subtype, or character set of text
    int scale = 0;
    int length = 0;   // bytes in the buffer
    bool nullable = false;

    bool isScaledInteger() const
    {
        return (sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64) && scale < 0;
    }
    bool isText() const { return sqlType == SQL_TEXT || sqlType == SQL_VARYING; }
    // Text of the OCTETS character set holds bytes, not characters.
    bool isBinaryText() const { return isText() && (subType & 0xFF) == 1; }
    bool isTextBlob() const { return sqlType == SQL_BLOB && subType == 1; }
};

} // namespace fb
