#pragma once
// A frame with one dual list, FieldsList, offering the columns of one table of a database (the
// explorer's field image on each). The columns are read again only when the table name changes.
#include <QFrame>

namespace model {
class TjxDatabase;
}

namespace shell {

class TjxDualList;

class TFieldsAddFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int FieldImage = 9;

    explicit TFieldsAddFrame(QWidget* parent = nullptr);

    TjxDualList* FieldsList() const { return m_list; }
    model::TjxDatabase* database() const { return m_database; }
    void SetDatabase(model::TjxDatabase* database);
    QString tableName() const { return m_tableName; }
    // Reloads only when the name differs from the one held.
    void SetTableName(const QString& name);
    // Empties both lists and lists the table's columns in column order; false when they could not
    // be read (no connection, or the read failed).
    bool LoadFields();
    // How many times the columns were read (a reload that did not happen is not counted).
    int loadCount() const { return m_loads; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TjxDualList* m_list = nullptr;
    model::TjxDatabase* m_database = nullptr;
    QString m_tableName;
    int m_loads = 0;
};

} // namespace shell
