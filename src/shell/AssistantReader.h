#pragma once
// Reads what the SQL Assistant pane lists for a node of the Databases tree: the children of a
// database, group or folder node (with generator values and exception texts when asked), a
// table's or view's columns, a procedure's parameters, an object's DDL, a generator's value
// and an exception's message. Reads through the node's database; never asks the user.
#include "ExplorerNode.h"

#include "model/ObjectKind.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace shell {

class AssistantReader {
public:
    // One line of the list: its texts by column and its image.
    struct Row {
        QStringList texts;
        int image = 0;
        bool operator==(const Row&) const = default;
    };
    struct Options {
        bool generatorValues = false;
        bool exceptionTexts = false;
    };

    AssistantReader(const ExplorerLevels& levels, Options options) : m_levels(levels), m_options(options) {}

    // The lines of FillSQLAssistant for the node; empty for a node that lists nothing.
    QList<Row> RowsFor(const ExplorerNode& node) const;
    // One line per child: caption and image.
    static QList<Row> ChildRows(const ExplorerNode& node);
    // A table's or view's columns, or a procedure's parameters, by the node image; empty for
    // other images and while the database is not connected.
    static QList<Row> ObjectRows(model::TjxDatabase& database, int image, const QString& name);

    // The DDL of one domain, table, view, procedure, trigger, external or PSQL function or
    // package (its header, then its body) through the extractor; empty for other kinds. Throws
    // the extractor's and the client library's errors.
    static QString ObjectDDL(model::TjxDatabase& database, const QString& name, model::ObjectKind kind);
    // "Value: " and the generator's current value; just "Value: " when it cannot be read.
    static QString GeneratorValueText(model::TjxDatabase& database, const QString& name);
    static std::optional<qint64> GeneratorValue(model::TjxDatabase& database, const QString& name);
    // Throws fb::FbError when the message cannot be read.
    static QString ExceptionMessage(model::TjxDatabase& database, const QString& name);

private:
    QList<Row> databaseRows(const ExplorerNode& node) const;
    QList<Row> groupRows(const ExplorerNode& node) const;
    static QList<Row> columnRows(model::TjxDatabase& database, const QString& table);
    static QList<Row> parameterRows(model::TjxDatabase& database, const QString& procedure);

    ExplorerLevels m_levels;
    Options m_options;
};

} // namespace shell
