/*
 * Converts between an ODBC connection string and the separate fields of a dialog. Parsing splits
 * the text with Pairs, which removes braces, and sorts the values into fields by key; building
 * quotes them again through Braced and Value. The two agree on values, but not on the exact text:
 * aliases come back under the standard key, known keys move to a fixed order, and empty known ones
 * disappear.
 */
#include "core/OdbcConnectionFields.h"

#include <QList>
#include <QPair>

namespace converter {

namespace {

// Doubles closing braces only, as an opening one has no special meaning inside braces: "a}b"
// becomes "{a}}b}".
QString Braced(const QString& value)
{
    return u'{' + QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

QString Value(const QString& value)
{
    // Surrounding blanks need braces because Pairs trims an unbraced value, and a bare ";" would
    // end it.
    const bool braces = value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.trimmed() != value;
    return braces ? Braced(value) : value;
}

// The "key=value" pairs of a connection string, braced values read whole.
QList<QPair<QString, QString>> Pairs(const QString& text)
{
    QList<QPair<QString, QString>> pairs;
    int i = 0;
    for (;;) {
        // Separators and white space before a key are no part of it.
        while (i < text.size() && (text.at(i) == u';' || text.at(i).isSpace()))
            ++i;
        if (i >= text.size())
            break;
        const int equals = text.indexOf(u'=', i);
        if (equals < 0)
            break;
        const QString key = text.mid(i, equals - i).trimmed();
        QString value;
        int j = equals + 1;
        while (j < text.size() && text.at(j) == u' ')
            ++j;
        if (j < text.size() && text.at(j) == u'{') {
            ++j;
            while (j < text.size()) {
                if (text.at(j) == u'}') {
                    if (j + 1 < text.size() && text.at(j + 1) == u'}') {
                        // One brace is kept from each doubled pair, so "{a;b}}c}" is read as
                        // "a;b}c".
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            // Whatever stands between the closing brace and the next ";" is dropped. An unclosed
            // brace takes the rest of the text as its value.
            const int end = text.indexOf(u';', j);
            i = end < 0 ? int(text.size()) : end + 1;
        } else {
            const int end = text.indexOf(u';', equals + 1);
            value = text.mid(equals + 1, (end < 0 ? text.size() : end) - equals - 1).trimmed();
            i = end < 0 ? int(text.size()) : end + 1;
        }
        // A value without a key, as in "=x", is passed over, and reading goes on after its ";".
        if (!key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}

} // namespace

QString BuildOdbcConnectionString(const OdbcConnectionFields& fields)
{
    QStringList parts;
    const QList<QPair<const char*, QString>> known = {{"DRIVER", fields.driver}, {"SERVER", fields.server},
                                                      {"PORT", fields.port},     {"DATABASE", fields.database},
                                                      {"UID", fields.user},      {"PWD", fields.password}};
    // The key is a plain C string, so it is wrapped in QByteArray to compare its characters rather
    // than its address. Driver "X" and server "h" give "DRIVER={X};SERVER=h".
    for (const auto& [key, value] : known)
        if (!value.isEmpty())
            parts << QString::fromLatin1(key) + u'=' + (QByteArray(key) == "DRIVER" ? Braced(value) : Value(value));
    // These parts were already quoted when parsed, so they are added unchanged; quoting them again
    // would double their braces.
    parts << fields.others;
    return parts.join(u';');
}

OdbcConnectionFields ParseOdbcConnectionString(const QString& connectionString)
{
    OdbcConnectionFields fields;
    // If a known key is repeated, also under an alias, the last one wins: "SERVER=a;ADDRESS=b"
    // gives server b. Repeated unknown keys are all kept.
    for (const auto& [key, value] : Pairs(connectionString)) {
        // The upper-case form serves the comparison only; other keys keep the spelling they came
        // with.
        const QString upper = key.toUpper();
        if (upper == QLatin1String("DRIVER"))
            fields.driver = value;
        else if (upper == QLatin1String("SERVER") || upper == QLatin1String("ADDRESS"))
            fields.server = value;
        else if (upper == QLatin1String("PORT"))
            fields.port = value;
        else if (upper == QLatin1String("DATABASE") || upper == QLatin1String("DBQ") || upper == QLatin1String("INITIAL CATALOG"))
            fields.database = value;
        else if (upper == QLatin1String("UID") || upper == QLatin1String("USER ID"))
            fields.user = value;
        else if (upper == QLatin1String("PWD") || upper == QLatin1String("PASSWORD"))
            fields.password = value;
        else
            fields.others << key + u'=' + Value(value);
    }
    return fields;
}

} // namespace converter
