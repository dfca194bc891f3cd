/*
 * Turns the wizard's definition into the clauses of one CREATE DATABASE statement, returned as
 * separate lines without a terminator. File names, user and password pass through
 * model::QuoteString. The character set goes in bare and BuildStatement does not check it, so it
 * has to go through IsPlainCharacterSetName first. The definition's dialect yields no clause.
 */
#include "CreateDatabaseStatement.h"

#include "model/Quoting.h"

#include <QRegularExpression>

namespace tools {

bool IsPlainCharacterSetName(const QString& text)
{
    // The optional group lets empty text pass. Both functions trim, so the text checked is the
    // text written: " UTF8 " passes and enters the statement as UTF8, while "8BIT" or "UTF8;"
    // fails.
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*)?$"));
    return plain.match(text.trimmed()).hasMatch();
}

QStringList BuildStatement(const NewDatabaseDefinition& definition)
{
    QStringList lines;
    lines << QStringLiteral("CREATE DATABASE ") + model::QuoteString(definition.fileName);
    lines << QStringLiteral("USER ") + model::QuoteString(definition.userName) + QStringLiteral(" PASSWORD ")
                 + model::QuoteString(definition.password);
    lines << QStringLiteral("PAGE_SIZE = ") + QString::number(definition.pageSize);
    if (!definition.singleFile && definition.primaryLengthGiven)
        lines << QStringLiteral("LENGTH = ") + QString::number(definition.primaryLength);
    const QString characterSet = definition.characterSet.trimmed();
    if (!characterSet.isEmpty() && characterSet.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0)
        lines << QStringLiteral("DEFAULT CHARACTER SET ") + characterSet;
    if (!definition.singleFile) {
        for (const SecondaryFile& file : definition.secondaryFiles) {
            const QString name = QStringLiteral("FILE ") + model::QuoteString(file.fileName);
            if (file.length)
                lines << name + QStringLiteral(" LENGTH = ") + QString::number(*file.length);
            else
                lines << name + QStringLiteral(" STARTING ") + QString::number(file.startPage.value_or(0));
        }
    }
    return lines;
}

} // namespace tools
