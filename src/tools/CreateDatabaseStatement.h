#pragma once
// The CREATE DATABASE statement of the create-database wizard, one clause a line: the file,
// owner and password (quotes doubled), the page size, the primary file's length, the default
// character set and the secondary files. The character set must be a plain name: it is the
// one value that enters the statement without quotes.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tools {

struct SecondaryFile {
    QString fileName;
    // Exactly one of the two is given: the file's length in pages, or its first page.
    std::optional<qint64> length;
    std::optional<qint64> startPage;
    bool operator==(const SecondaryFile&) const = default;
};

struct NewDatabaseDefinition {
    QString fileName;
    QString userName;
    QString password;
    int pageSize = 8192;
    QString characterSet = QStringLiteral("UTF8");
    int dialect = 3;
    bool singleFile = true;
    // Read only with secondary files.
    bool primaryLengthGiven = true;
    qint64 primaryLength = 1000;
    QList<SecondaryFile> secondaryFiles;
};

// Whether the text can stand as the default character set: empty, or letters, digits, "_"
// and "$" starting with a letter.
bool IsPlainCharacterSetName(const QString& text);

// The statement's lines, in order; the character set is left out when it is "NONE" or empty.
QStringList BuildStatement(const NewDatabaseDefinition& definition);

} // namespace tools
