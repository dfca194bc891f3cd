#pragma once
// Shared pieces of the export tests: the in-memory fixture dataset, a writer run into a
// temporary file, and the comparison with a golden file (ORV_UPDATE_GOLDEN=1 rewrites them).
#include "data/TVASCIIExport.h"
#include "kito/TkitoMemoryDataSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace exportfixture {

using kito::TFieldType;

// ID, NAME, PRICE, AMOUNT (exact), BIG, BORN, FLAG, NOTES (memo): three rows, the last with NULLs.
inline std::unique_ptr<kito::TkitoMemoryDataSet> customers()
{
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
        {QStringLiteral("ID"), TFieldType::ftInteger},
        {QStringLiteral("NAME"), TFieldType::ftString, 20},
        {QStringLiteral("PRICE"), TFieldType::ftFloat},
        {QStringLiteral("AMOUNT"), TFieldType::ftBCD, 0, 18, 4},
        {QStringLiteral("BIG"), TFieldType::ftLargeint},
        {QStringLiteral("BORN"), TFieldType::ftDate},
        {QStringLiteral("FLAG"), TFieldType::ftBoolean},
        {QStringLiteral("NOTES"), TFieldType::ftMemo}});
    dataset->AppendRecord({1, QStringLiteral("Smith; \"Jo\""), 12.5, QStringLiteral("1234.5678"),
                           QVariant::fromValue(qint64(1) << 62), QDate(2026, 12, 14), true, QStringLiteral("memo")});
    dataset->AppendRecord({1234, QStringLiteral("a,b"), -0.25, QStringLiteral("-0.0050"), QVariant::fromValue(qint64(-7)),
                           QDate(1999, 1, 2), false, QStringLiteral("x")});
    dataset->AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    dataset->Open();
    return dataset;
}

// Formats that do not depend on the machine's locale.
inline void useFixedFormats(data::TVExport& writer)
{
    writer.Formats().SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    writer.Formats().SetDateFormat(QStringLiteral("yyyy-mm-dd"));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString goldenPath(const QString& name)
{
    return QDir(qEnvironmentVariable("ORV_SOURCE_DIR")).filePath(QStringLiteral("tests/data/golden/export/") + name);
}

// Compares the bytes with the golden file; with ORV_UPDATE_GOLDEN=1 writes it instead.
inline bool matchesGolden(const QByteArray& actual, const QString& name)
{
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIntValue("ORV_UPDATE_GOLDEN") == 1) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(actual) == actual.size();
    }
    const QByteArray expected = readAll(path);
    if (expected != actual) {
        qWarning("golden %s differs; got:\n%s", qPrintable(name), actual.constData());
        return false;
    }
    return true;
}

} // namespace exportfixture
