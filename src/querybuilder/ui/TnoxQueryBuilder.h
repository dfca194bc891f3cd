#pragma once
// The visual SELECT designer: the diagram on top and, under a splitter, the pages
// "Criterions" (WHERE), "Selection" (select list and DISTINCT), "Grouping criterions" (HAVING)
// and "Sorting" (ORDER BY). Writes the SELECT text of all of it and reads SELECT text back.
// Knows no database: the host gives the field lists of tables and procedures. UI thread only.
#include "querybuilder/QueryModel.h"
#include "querybuilder/ui/TnoxJXWherePanel.h"

#include <QWidget>

#include <memory>

class QSplitter;
class QTabWidget;

namespace querybuilder {

class TnoxJXOrderPanel;
class TnoxJXSelectPanel;
class TnoxJXWorkArea;

class TnoxQueryBuilder : public QWidget {
    Q_OBJECT
public:
    explicit TnoxQueryBuilder(QWidget* parent = nullptr);
    ~TnoxQueryBuilder() override;

    // The field lists of the tables and procedures named in loaded text.
    void setTableFieldsProvider(TableFieldsProvider provider);

    // Throws QueryBuilderError for a select row the aggregate query cannot group.
    QString GenerateSQL() const;
    // Loads the text whole; text equal to the current one changes nothing (false). Throws
    // QueryBuilderError, naming what could not be read, for text the diagram cannot hold; the
    // builder then stays as it was.
    bool LoadSQL(const QString& text);
    void ClearAll();

    // The look of both condition pages.
    ConditionOptions conditionOptions() const;
    void setConditionOptions(const ConditionOptions& options);

    int tabsHeight() const;
    // Applied only above 100.
    void setTabsHeight(int height);

    QueryModel& model() { return *m_model; }
    TnoxJXWorkArea* workArea() const { return m_area; }
    QTabWidget* pages() const { return m_pages; }
    TnoxJXWherePanel* wherePanel() const { return m_where; }
    TnoxJXSelectPanel* selectPanel() const { return m_select; }
    TnoxJXWherePanel* havingPanel() const { return m_having; }
    TnoxJXOrderPanel* orderPanel() const { return m_order; }

signals:
    // The SELECT text may have changed.
    void sqlChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void diagramChanged();
    void showModel();

    QSplitter* m_splitter;
    TnoxJXWorkArea* m_area;
    std::unique_ptr<QueryModel> m_model;
    QTabWidget* m_pages;
    TnoxJXWherePanel* m_where;
    TnoxJXSelectPanel* m_select;
    TnoxJXWherePanel* m_having;
    TnoxJXOrderPanel* m_order;
};

} // namespace querybuilder
