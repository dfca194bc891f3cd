#pragma once
// The names and texts of an auto-increment column's generator, BEFORE INSERT trigger and
// wrapper procedure, from the naming templates: the first "[TableName]" and "[FieldName]"
// (any case) take the table and column, and a name already used by an object of that kind
// gets 1, 2, ... appended. Names inside the texts go through the caller's quoter.
#include "model/TCompileSequence.h"

#include <QStringList>

namespace editors {

struct AutoIncrementTemplates {
    QString generatorName;
    QString triggerName;
    QString triggerBody;
    QString procedureName;
    QString procedureBody;
};

// The templates of the program's options.
AutoIncrementTemplates CurrentAutoIncrementTemplates();

// The template with its first "[TableName]", then its first "[FieldName]" replaced.
QString NameFromTemplate(const QString& nameTemplate, const QString& table, const QString& column);
// The first of name, name1, name2, ... that `existing` does not hold.
QString UniqueObjectName(const QString& name, const QStringList& existing);

QString AutoIncrementTriggerText(const AutoIncrementTemplates& templates, const QString& triggerName,
                                 const QString& table, const QString& column, const QString& generator,
                                 const model::NameQuoter& formatName);
QString AutoIncrementProcedureText(const AutoIncrementTemplates& templates, const QString& procedureName,
                                   const QString& generator, const model::NameQuoter& formatName);

} // namespace editors
