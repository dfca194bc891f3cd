#pragma once
// "Re-order Columns": the columns of one table in a list the user puts into a new order by
// dragging or with Up and Down. OK writes every position in one compile run (all or nothing,
// the compile dialog only on failure) and closes only when it was committed; another
// connection's change of the columns since they were read is asked about first. Modal, UI thread.
#include "model/LoadedDefinitions.h"

#include <QDialog>

class QListWidget;
class QToolButton;

namespace model {
class TjxDatabase;
}

namespace editors {

class TReorderForm : public QDialog {
    Q_OBJECT
public:
    TReorderForm(model::TjxDatabase& database, const QString& table, QWidget* parent = nullptr);

    // Reads the table's columns in their position order; false when the read failed.
    bool LoadColumns();
    QStringList columns() const;
    void MoveColumn(int from, int to);
    void UpBClick();
    void DownBClick();
    // OK: writes the positions, closes when committed.
    void OkClick();

private:
    model::DefinitionKey orderKey() const;

    model::TjxDatabase& m_database;
    QString m_table;
    QListWidget* m_list = nullptr;
    model::LoadedDefinitions m_definitions;
};

} // namespace editors
