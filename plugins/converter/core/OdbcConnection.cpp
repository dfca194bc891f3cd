/*
 * Masks or extracts the password of an ODBC connection string and lists the installed drivers.
 * Both password functions use Attributes, which records positions in the original text instead of
 * copied values, so masking can leave the rest of the string exactly as it was. Listing drivers is
 * independent of this and asks the driver manager through a short-lived environment handle.
 */
#include "core/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

namespace converter {

namespace {

struct Attribute {
    QString key;
    // Where the value starts and ends in the connection string.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// The key=value pairs, split on ";" outside braces; "}}" inside braces is a literal "}".
QList<Attribute> Attributes(const QString& text)
{
    QList<Attribute> attributes;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        // A part with no "=" before its ";" is skipped: in "abc;UID=x" reading resumes at "UID".
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                break;
            i = semicolon + 1;
            continue;
        }
        Attribute attribute;
        attribute.key = text.mid(i, equals - i).trimmed();
        qsizetype j = equals + 1;
        while (j < text.size() && text.at(j).isSpace())
            ++j;
        // The range starts right after "=", before any blanks, so masking covers those as well.
        attribute.valueStart = equals + 1;
        if (j < text.size() && text.at(j) == u'{') {
            ++j;
            while (j < text.size()) {
                if (text.at(j) == u'}') {
                    // A doubled brace is stepped over as a pair; otherwise its first half would
                    // end the value early and expose a following ";" as a separator.
                    if (j + 1 < text.size() && text.at(j + 1) == u'}') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        // The search starts after the closing brace, so a ";" inside braces doesn't end the value.
        // If the brace is never closed, the value runs to the end of the string and is masked to
        // there.
        const qsizetype end = text.indexOf(u';', j);
        attribute.valueEnd = end < 0 ? text.size() : end;
        attributes << attribute;
        i = attribute.valueEnd + 1;
    }
    return attributes;
}

bool IsPasswordKey(const QString& key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString MaskOdbcPassword(const QString& connectionString)
{
    QString masked = connectionString;
    const QList<Attribute> attributes = Attributes(connectionString);
    // Goes from last to first because "***" may differ in length from the value it replaces; the
    // positions of earlier pairs stay valid.
    for (auto it = attributes.crbegin(); it != attributes.crend(); ++it)
        if (IsPasswordKey(it->key))
            masked.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("***"));
    return masked;
}

// The first password key decides, even if its value is empty. A braced value is unwrapped and its
// doubled braces halved: "{a}}b}" gives "a}b".
QString OdbcPasswordOf(const QString& connectionString)
{
    for (const Attribute& attribute : Attributes(connectionString)) {
        if (!IsPasswordKey(attribute.key))
            continue;
        QString value = connectionString.mid(attribute.valueStart, attribute.valueEnd - attribute.valueStart).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}') && value.size() >= 2)
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
        return value;
    }
    return {};
}

QStringList OdbcDriverNames()
{
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return {};
    // The driver manager requires the ODBC version to be set before the environment is used for
    // SQLDrivers.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QStringList freeTds;
    QStringList others;
    SQLCHAR name[256];
    SQLSMALLINT nameLength = 0;
    SQLCHAR attributes[1024];
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Success with information also counts, so an entry whose attribute text was cut to the buffer
    // is still listed. The loop ends at the first other result, normally the end of the list.
    while (SQL_SUCCEEDED(SQLDrivers(environment, direction, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        const QString driver = QString::fromUtf8(reinterpret_cast<const char*>(name));
        (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ? freeTds : others) << driver;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return freeTds + others;
}

} // namespace converter
