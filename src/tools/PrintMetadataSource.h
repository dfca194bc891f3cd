#pragma once
// The data of the metadata reports: for one print kind, the listed objects with their print
// options, and for the current object what its options ask for (columns with their additions,
// keys with theirs, indices, dependencies both ways, parameters, description, coloured DDL),
// read when the report reaches the object. Names reach the server as bound parameters; a read
// that fails is kept in errors() and prints as empty. UI thread only.
#include "ReportDataSource.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKind.h"
#include "model/PrintKind.h"
#include "model/PrintOption.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace model {
class CatalogueSession;
}

namespace tools {

class ReportReadErrors;

using PrintKind = model::PrintKind;
using PrintOption = model::PrintOption;

// The name cache that lists the kind's objects.
model::TjxObjectType PrintKindObjectType(PrintKind kind);
// "Tables", "Views"...; the kind word of headers and template files.
QString PrintKindWord(PrintKind kind);
// The word of a dependency type; types the catalogue adds later print as "Object".
QString DependencyTypeText(int type);

struct PrintObject {
    QString name;
    quint8 options = 0;
};

// What every page of a report shows about where it came from, and how the DDL looks.
struct PrintContext {
    QString databaseName; // the connection string
    QString userName;
    QString dateTime;     // empty: the current date and time when the source is made
    QString ddlFontName = QStringLiteral("Courier New");
    int ddlFontSize = 10;
    // The DDL of one object, as the extractor writes it; without it no DDL is printed.
    std::function<QString(const QString& name, model::ObjectKind kind)> extractDDL;
};

class PrintMetadataSource : public ReportDataSource {
public:
    PrintMetadataSource(model::CatalogueSession& session, PrintKind kind, std::vector<PrintObject> objects,
                        PrintContext context);
    ~PrintMetadataSource() override;

    QString variable(const QString& name) const override;
    int rowCount(const QString& dataset) override;
    void moveTo(const QString& dataset, int row) override;
    QString richText(const QString& view) override;

    PrintKind kind() const { return m_kind; }
    // Failed reads, one line each ("statement: message"), in the order they happened.
    QStringList errors() const { return m_errors; }
    // The DDL text of the current object, before colouring.
    QString currentDDL();

private:
    struct Field {
        QString name, type, domain, notNull, defaultSource, computedSource, description;
        int dimensions = 0;
    };
    struct Addition {
        QString kind, first, second;
    };
    struct Constraint {
        QString name, type, fields, referencedTable, referencedFields, updateRule, deleteRule;
    };
    struct Index {
        QString name, fields, unique, active, sorting;
    };
    struct Depend {
        QString name, type, field;
    };
    struct Parameter {
        QString name, type, scope;
    };

    quint8 options() const;
    bool has(quint8 option) const { return (options() & option) != 0; }
    QString objectName() const;
    void loadObject();
    void loadFields();
    void loadDependencies(std::vector<Depend>& list, bool dependents, int type);
    void loadConstraints();
    void loadParameters();
    void loadException();
    void loadRoleOrPackage();
    QString description() const;
    int dependencyType() const;
    QString objectVariable(const QString& name) const;
    QString rowVariable(const QString& name) const;

    model::CatalogueSession& m_session;
    QStringList m_errors;
    std::unique_ptr<ReportReadErrors> m_readErrors;
    PrintKind m_kind;
    std::vector<PrintObject> m_objects;
    PrintContext m_context;

    int m_object = -1;
    QString m_description;
    QString m_exceptionMessage;
    // The exception, role or package was found.
    bool m_exceptionFound = false;
    QString m_packageHeader;
    QString m_packageBody;
    QString m_generatorValue;
    std::vector<Field> m_fields;
    std::vector<Addition> m_fieldAdditions;
    std::vector<Constraint> m_constraints;
    std::vector<Addition> m_constraintAdditions;
    std::vector<Index> m_indices;
    std::vector<Depend> m_dependents;
    std::vector<Depend> m_dependOn;
    std::vector<Parameter> m_parameters;
    int m_field = -1, m_fieldAddition = -1, m_constraint = -1, m_constraintAddition = -1;
    int m_index = -1, m_dependent = -1, m_dependOnRow = -1, m_parameter = -1;
};

} // namespace tools
