#pragma once
// Everything a registration stores about one database except its password: the settings the
// Register Database dialog edits, and the lists kept with them (recent scripts, explorer state,
// windows to reopen, event names, to-do items). A plain value: copied, compared, no handles.
#include "TjxToDoItems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace model {

struct ReopenEntry {
    QString objectName;
    int windowKind = 0;
    bool operator==(const ReopenEntry&) const = default;
};

struct RegistrationSettings {
    RegistrationSettings();

    int id = 0; // 0..65535; unique among the registrations
    QString connectionString;
    QString securityDatabasePath;
    QString alias;
    QString userName;
    QString characterSet;
    QString role;
    int fontCharset = 1;
    bool capitalizeNames = true;
    bool noServices = false;
    bool serverVersion6Features = true;
    bool quoteReservedWords = true;
    bool showSystemDomains = false;
    bool showSystemTables = false;
    bool showSystemTriggers = false;
    bool editSystemTriggers = false;
    bool showTableSubobjects = false;
    bool systemTablesInPerformance = true;
    bool trimCharFields = true;
    bool autoCommit = false;
    bool booleanFields = true;
    bool requiredFields = false;
    bool calculatedFieldsReadOnly = true;
    bool getDefaultValues = true;
    bool recordCountBeforehand = false;
    bool protectedEdit = false;
    bool useRepository = false;
    QString metadataFolder;
    QString grantTemplatesFolder;
    QString exportFolder;
    bool metadataLogOn = false;
    bool sqlEditorLogOn = false;
    QString metadataLogFile;
    QString sqlEditorLogFile;
    QString quickSaveFolder;
    bool quickSaveOn = false;
    int quickSaveInterval = 1; // minutes
    int storedNumber = -1;     // kept as read; nothing else uses it

    QStringList recentScripts; // most recent first
    QStringList secondList;    // kept as read; nothing else uses it
    QByteArray explorerState;  // node records of the expanded and selected nodes of the Databases tree
    QByteArray projectState;   // node records of the database's Project subtree, at most 65535 bytes
    std::vector<ReopenEntry> reopenList;
    bool eventsRegistered = false;
    QStringList eventNames;
    TjxToDoItems toDoItems;

    bool operator==(const RegistrationSettings&) const = default;
};

} // namespace model
