#pragma once
// String literals of extracted scripts: the text between single quotes with only its single
// quotes doubled, so line breaks, control characters and trailing blanks come back unchanged.
#include <QString>

namespace model {

class ExtractSqlText {
public:
    static QString quoted(const QString& text)
    {
        QString inner = text;
        inner.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + inner + QLatin1Char('\'');
    }
};

} // namespace model
