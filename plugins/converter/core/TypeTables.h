#pragma once
// Display names of the source type codes (DAO, dBase, ADO), which target types take a length or
// a scale, and the InterBase types the wizard offers. Constant tables without state.
#include <QList>
#include <QString>

namespace converter {

// "Undefined access data type (%d)" for a code without a name.
QString DAOTypeName(int code);
// "Undefined data type %s" for a letter without a name.
QString DBFTypeName(QChar letter);
QString ADOTypeName(int code);

bool AccessHasLength(int daoType);
bool AccessHasScale(int daoType);
bool IBHasLength(int ibType, int scale);
bool IBHasScale(int ibType, int scale);

// One line of the wizard's InterBase type box: the name and the InterBase type code it stands
// for (0 for NUMERIC: the stored type follows from the precision). A dialect 1 target is offered
// neither BIGINT nor TIME, which its statements cannot name.
struct IBTypeEntry {
    QString name;
    int code = 0;
    bool operator==(const IBTypeEntry&) const = default;
};
void FillIBTypeList(QList<IBTypeEntry>& list, int dialect);

} // namespace converter
