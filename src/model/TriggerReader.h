#pragma once
// Reads user triggers (of a table or of the whole database), one trigger in full, and the
// next free position for a table trigger of a type. Names are bound as parameters.
#include "TjxTriggersList.h"

namespace model {

class CatalogueSession;

class TriggerReader {
public:
    explicit TriggerReader(CatalogueSession& session) : m_session(session) {}

    // Appends the user triggers of a table (by position, then name), or of the database
    // (by name) when the table name is empty; check-constraint triggers are left out.
    bool LoadTableTriggers(TjxTriggersList& list, const QString& table);
    // Fills every field; false for an empty name, a missing trigger or a failed read.
    bool GetTriggerInfo(const QString& name, TjxTriggerInfo& info);
    // One past the highest position of the table's user triggers of that type; 0 when
    // there is none or the read fails.
    int NextTriggerPosition(const QString& table, qint64 type);

private:
    CatalogueSession& m_session;
};

} // namespace model
