/*
 * Turns the type codes and privilege letters of grant rows into the words of a GRANT statement.
 * The keywords end in a blank so that a name can follow directly, and a code without a case gives
 * an empty string.
 */
#include "ExtractGrant.h"

namespace model {

QString granteeKeyword(int granteeType)
{
    switch (granteeType) {
    case 1: return QStringLiteral("VIEW ");
    case 2: return QStringLiteral("TRIGGER ");
    case 5: return QStringLiteral("PROCEDURE ");
    case 13: return QStringLiteral("ROLE ");
    case 15: return QStringLiteral("FUNCTION ");
    case 18: return QStringLiteral("PACKAGE ");
    default: return {};
    }
}

QString objectKeyword(int objectType)
{
    switch (objectType) {
    case 5: return QStringLiteral("PROCEDURE ");
    case 7: return QStringLiteral("EXCEPTION ");
    case 14: return QStringLiteral("SEQUENCE ");
    case 15: return QStringLiteral("FUNCTION ");
    case 18: return QStringLiteral("PACKAGE ");
    default: return {};
    }
}

std::span<const std::pair<QChar, const char*>> privilegeWords()
{
    // Static storage keeps the returned span valid after the call. M has no entry, so membership
    // rows need their own statement.
    static const std::pair<QChar, const char*> words[] = {
        {QLatin1Char('S'), "SELECT"},     {QLatin1Char('U'), "UPDATE"},  {QLatin1Char('D'), "DELETE"},
        {QLatin1Char('I'), "INSERT"},     {QLatin1Char('R'), "REFERENCES"}, {QLatin1Char('X'), "EXECUTE"},
        {QLatin1Char('G'), "USAGE"}};
    return words;
}

} // namespace model
