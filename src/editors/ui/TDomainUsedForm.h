#pragma once
// The window that lists the table columns based on one domain, by table, then column. A
// double-click opens the row's table in its editor. Deletes itself when closed; UI thread only.
#include <QWidget>

class QAction;

namespace kito {
class TkitoListView;
}

namespace model {
class TjxDatabase;
}

namespace editors {

class TDomainUsedForm : public QWidget {
    Q_OBJECT
public:
    TDomainUsedForm(model::TjxDatabase& database, const QString& domain, QWidget* parent = nullptr);

    // Reads the list; false when the domain has no user (the caller says so).
    bool FillList();
    kito::TkitoListView* list() const { return m_list; }

private:
    void openTable();

    model::TjxDatabase& m_database;
    QString m_domain;
    QAction* m_export = nullptr;
    kito::TkitoListView* m_list = nullptr;
};

} // namespace editors
