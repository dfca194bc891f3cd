#include "CreateDatabaseStatement.h"

#include "model/Quoting.h"

#include <QRegularExpression>

namespace tools {

bool IsPlainCharacterSetName(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*)?$"));
    return plain.match(text.trimmed()).hasMatch();
}

QStringList BuildStatement(const CreateDatabaseSpec& spec)
{
    QStringList lines;
    lines << QStringLiteral("CREATE DATABASE ") + model::QuoteString(spec.fileName);
    lines << QStringLiteral("USER ") + model::QuoteString(spec.userName) + QStringLiteral(" PASSWORD ")
                 + model::QuoteString(spec.password);
    lines << QStringLiteral("PAGE_SIZE = ") + QString::number(spec.pageSize);
    if (!spec.singleFile && spec.primaryLengthGiven)
        lines << QStringLiteral("LENGTH = ") + QString::number(spec.primaryLength);
    const QString characterSet = spec.characterSet.trimmed();
    if (!characterSet.isEmpty() && characterSet.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0)
        lines << QStringLiteral("DEFAULT CHARACTER SET ") + characterSet;
    if (!spec.singleFile) {
        for (const SecondaryFile& file : spec.secondaryFiles) {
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
