#pragma once
// Shows one object's DDL in a read-only edit frame; with SourceOnly a routine shows only its
// body. UI thread only; the extraction reads through the database's main connection.
#include "model/ObjectKind.h"

#include <QWidget>

namespace model {
class TjxDatabase;
}

namespace sql {

class TEditFrame;

class TDDLFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDDLFrame(QWidget* parent = nullptr);

    TEditFrame* EditFm = nullptr;
    bool SourceOnly() const { return m_sourceOnly; }
    void SetSourceOnly(bool sourceOnly) { m_sourceOnly = sourceOnly; }
    QString GetText() const;
    // Fills the editor; extraction errors propagate after the editor keeps what it had.
    void ShowObjectDDL(const QString& name, model::ObjectKind kind, model::TjxDatabase* database);

private:
    bool m_sourceOnly = false;
};

// Creates the frame on the panel unless `frame` already holds one.
void CreateDDLFrame(TDDLFrame*& frame, QWidget* panel);
void FreeDDLFrame(TDDLFrame*& frame);

} // namespace sql
