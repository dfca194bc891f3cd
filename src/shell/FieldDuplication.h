#pragma once
// Duplicating a table column: asks a free name, adds the new column with the source column's
// definition, then, when asked, copies the data across. Every question, the quoting of names
// and the running of the steps go through the host, so the logic runs without a window.
#include <QString>
#include <functional>
#include <vector>

namespace shell {

struct DuplicateFieldStep {
    enum class Kind { Duplicate, Query };
    Kind kind = Kind::Duplicate;
    QString name; // the source column for the duplicating step
    QString text;
    bool operator==(const DuplicateFieldStep&) const = default;
};

struct DuplicateFieldColumn {
    QString name;
    QString definition; // type, default, NOT NULL... as the column list gives it
};

struct DuplicateFieldHost {
    // Asks "New field"/"Name" with the name given; false when cancelled.
    std::function<bool(QString& name)> askNewName;
    std::function<bool(const QString& question)> askYesNo;
    // The SQL form of a name (quoted when it needs it). In dialect 1 a name that would need
    // quotes throws model::MetadataError naming it.
    std::function<QString(const QString& name)> formatName;
    // Shows why nothing was done (a name the database's dialect cannot write).
    std::function<void(const QString& message)> showError;
    // Runs the steps in one transaction under the caption; true when they were committed.
    std::function<bool(const std::vector<DuplicateFieldStep>& steps, const QString& caption)> runSteps;
    std::function<void(const QString& objectName, int objectType, int partCode)> notifyObjectChanged;
};

// Answers the new column's name when it was added; empty when nothing was done. A table, column
// or new name that the formatter refuses is reported through showError before anything runs.
QString DuplicateField(const QString& table, const std::vector<DuplicateFieldColumn>& columns,
                       const QString& column, const DuplicateFieldHost& host);

} // namespace shell
