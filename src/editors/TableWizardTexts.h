#pragma once
// The texts of the table wizards, free of windows and connections: the select, insert, update and
// delete procedures of a table, the view over chosen columns, the wizards' default names and the
// compile steps that create (or alter) the procedures and grant them to PUBLIC. Every name goes
// through the caller's formatter, so reserved words, mixed case and quotes come out right.
#include "editors/ProcedureText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace model {
class TCompileSequence;
}

namespace editors {

// One column of the table as a wizard's list shows it.
struct WizardColumn {
    QString name;
    QString typeText; // the type with its length, precision and array dimensions
    bool key = false; // one of the primary key's columns
    bool ticked = true;
    bool computed = false; // never a value of INSERT or UPDATE
    bool array = false;    // no procedure parameter can hold it: left out of the procedures
};

// The columns a procedure can take: arrays left out, and computed columns where it writes.
QList<WizardColumn> ProcedureColumns(const QList<WizardColumn>& columns, bool writes);
// The columns a list stands for: the ticked ones, or every one when none is ticked.
QList<WizardColumn> ChosenColumns(const QList<WizardColumn>& columns);

QString BuildSelectProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format);
QString BuildInsertProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format);
// Every column is a parameter; the chosen ones are assigned, the others tested in the WHERE clause.
QString BuildUpdateProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format);
// The key columns are the parameters and the WHERE clause; a table without a key has no
// DELETE procedure (HasDeleteProcedure) and the text is empty.
QString BuildDeleteProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format);
bool HasDeleteProcedure(const QList<WizardColumn>& columns);
QString BuildViewText(const QString& view, const QString& table, const QList<WizardColumn>& columns,
                      const NameFormatter& format);

enum class WizardProcedure { Select, Insert, Update, Delete };
// The naming option with its first "[TableName]" (any case) replaced by the table; an empty
// result takes "<table>_S" (_I, _U, _D); dialects below 3 write it in upper case.
QString MakeProcedureName(WizardProcedure kind, const QString& nameTemplate, const QString& table, int dialect);
QString MakeViewName(const QString& table);

struct WizardProcedureText {
    QString name;
    QString text;
};
// The steps that write the procedures in the order given: a procedure whose name is already
// among `existing` (any case) is altered (its first CREATE keyword becomes ALTER), any other
// created; then, with `grantToPublic`, EXECUTE on each to PUBLIC.
void AddProcedureWizardSteps(model::TCompileSequence& sequence, const QList<WizardProcedureText>& procedures,
                             const QStringList& existing, bool grantToPublic);

} // namespace editors
