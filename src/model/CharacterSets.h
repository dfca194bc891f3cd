#pragma once
// The connection character sets offered when a database is registered, and the one a new
// registration starts with.
#include <QStringList>

namespace model {

inline const QString DefaultCharacterSet = QStringLiteral("UTF8");

inline QStringList CharacterSetChoices()
{
    return {QStringLiteral("ASCII"),     QStringLiteral("BIG_5"),       QStringLiteral("CYRL"),
            QStringLiteral("DOS437"),    QStringLiteral("DOS850"),      QStringLiteral("DOS852"),
            QStringLiteral("DOS857"),    QStringLiteral("DOS860"),      QStringLiteral("DOS861"),
            QStringLiteral("DOS863"),    QStringLiteral("DOS865"),      QStringLiteral("DOS866"),
            QStringLiteral("EUCJ_0208"), QStringLiteral("ISO8859_1"),   QStringLiteral("NEXT"),
            QStringLiteral("NONE"),      QStringLiteral("OCTETS"),      QStringLiteral("SJIS_0208"),
            QStringLiteral("UNICODE_FSS"), QStringLiteral("UTF8"),      QStringLiteral("WIN1250"),
            QStringLiteral("WIN1251"),   QStringLiteral("WIN1252"),     QStringLiteral("WIN1253"),
            QStringLiteral("WIN1254")};
}

} // namespace model
