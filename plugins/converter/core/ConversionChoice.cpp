/*
 * Checks the two ends of a conversion and opens them from the wizard's plain choices.
 * CheckConversionKinds returns its refusal as a text and is not called by the open functions, so
 * the caller has to ask it first. The open functions repeat just the tests they need, an empty
 * location and a kind they cannot open, and throw ConverterError.
 */
#include "core/ConversionChoice.h"

#include "core/AccessSource.h"
#include "core/ConverterError.h"
#include "core/DBFSource.h"
#include "core/OdbcSource.h"

#include "kito/DataFolder.h"
#include "model/CharacterSets.h"

#include <QFileInfo>
#include <QSettings>

namespace converter {

namespace {

// Whether two places name one database: the same text, or the same existing file by any spelling.
bool SameDatabase(const QString& first, const QString& second)
{
    // Equal text settles the matter without the file system and also covers places that are no
    // files, such as connection strings.
    if (first.trimmed() == second.trimmed())
        return true;
    const QString firstFile = QFileInfo(first.trimmed()).canonicalFilePath();
    // The canonical path of a missing file is empty, so without the first test two different
    // missing files would count as one database.
    return !firstFile.isEmpty() && firstFile == QFileInfo(second.trimmed()).canonicalFilePath();
}

} // namespace

QString CheckConversionKinds(const SourceChoice& source, const TargetChoice& target)
{
    if (source.kind == target.kind) {
        // Both outcomes refuse the pair; the comparison just picks the message.
        if (SameDatabase(source.location, target.location))
            return QStringLiteral("Please specify different Source and Target databases");
        return QStringLiteral("Ferrim converts between two kinds of database: an Access database, DBF tables or "
                              "MS SQL Server into InterBase. Choose a source of another kind than the target.");
    }
    // The kinds differ from here on, so at most one side is InterBase, and this test demands that
    // one is.
    if (source.kind != DatabaseKind::InterBase && target.kind != DatabaseKind::InterBase)
        return QStringLiteral("Source or Target database must be IB");
    // After the tests above, an Access target can only be paired with an InterBase source.
    if (target.kind == DatabaseKind::Access)
        return QStringLiteral("Writing Access databases is not available on this platform.");
    return {};
}

QStringList ConversionCharsets()
{
    // These two lead the list; the loop skips a name already present, so no entry repeats.
    QStringList charsets{QStringLiteral("WIN1251"), QStringLiteral("UTF8")};
    for (const QString& charset : model::CharacterSetChoices())
        if (!charsets.contains(charset))
            charsets << charset;
    return charsets;
}

QStringList ConversionPageSizes()
{
    return {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")};
}

QString ConversionSettingsFile() { return kito::dataFilePath(QStringLiteral("Ferrim.ini")); }

QString DefaultTargetPassword()
{
    const QSettings settings(ConversionSettingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Target/Password"), QStringLiteral("quillborn")).toString();
}

std::unique_ptr<ConversionSource> OpenConversionSource(const SourceChoice& choice)
{
    switch (choice.kind) {
    case DatabaseKind::DBase:
        if (choice.location.trimmed().isEmpty())
            throw ConverterError(QStringLiteral("Please choose the folder of the dBase tables"));
        return std::make_unique<DBFSource>(choice.location, choice.charset);
    case DatabaseKind::Access:
        if (choice.location.trimmed().isEmpty())
            throw ConverterError(QStringLiteral("Please choose the Access database"));
        return std::make_unique<AccessSource>(choice.location);
    case DatabaseKind::SqlServer:
        if (choice.location.trimmed().isEmpty())
            throw ConverterError(QStringLiteral("Please choose the connection with \"...\""));
        return std::make_unique<OdbcSource>(choice.location);
    // None and InterBase leave the switch here and meet the throw below it.
    default: break;
    }
    throw ConverterError(QStringLiteral("Undefined database type"));
}

fb::Attachment OpenConversionTarget(const TargetChoice& choice, ConversionHost* host)
{
    if (choice.kind != DatabaseKind::InterBase)
        throw ConverterError(QStringLiteral("Writing Access databases is not available on this platform."));
    if (choice.location.trimmed().isEmpty())
        throw ConverterError(QStringLiteral("Please choose the target database"));
    // The values are matched by position. Location, user, password and charset are all QString, so
    // two of them swapped would still compile.
    const IBConnectionSettings settings{choice.location, choice.user, choice.password, choice.charset, choice.pageSize};
    return OpenIBDatabase(settings, choice.mode, host);
}

} // namespace converter
