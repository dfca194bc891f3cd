#pragma once
// "Print Metadata": chooses objects of every kind of one database, with the parts of each to
// print, and previews them as one composite report. At most one window; it is freed when it
// closes, and its chosen objects with it. Changing the database discards the chosen objects.
#include "shell/ui/TjxChildForm.h"
#include "tools/PrintMetadataSource.h"

#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tools {

struct TPrintObject {
    QString name;
    PrintKind kind = PrintKind::Domain;
    QString description;
    quint8 options = 0;
};

class TfrmPrintMetadata final : public shell::TjxChildForm {
    Q_OBJECT
public:
    explicit TfrmPrintMetadata(QWidget* parent = nullptr);
    ~TfrmPrintMetadata() override;
    static TfrmPrintMetadata* instance();

    void SetDatabase(model::TjxDatabase* database) override;
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // Shows the kind's objects; the matching kind button goes down.
    void ShowKind(PrintKind kind);
    PrintKind currentKind() const { return m_kind; }
    void AddSelected();
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    // Sorts the chosen objects by name and previews the composite report.
    void PreviewReport();

    const std::vector<TPrintObject>& chosen() const { return m_chosen; }
    QTreeWidget* available() const { return m_available; }
    QTreeWidget* chosenList() const { return m_chosenList; }
    QFrame* optionsPanel() const { return m_optionsPanel; }
    QCheckBox* optionBox(quint8 option) const;
    QLabel* availableHeader() const { return m_availableHeader; }
    QLabel* chosenHeader() const { return m_chosenHeader; }
    QAction* action(const QString& name) const;
    void updateActions();
    // The databases the Databases menu offers: connected registrations other than the window's.
    QMenu* databasesMenu() const { return m_databasesMenu; }
    void rebuildDatabasesMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildLists();
    void moveToChosen(const QList<QTreeWidgetItem*>& items);
    void moveToAvailable(const QList<QTreeWidgetItem*>& items);
    void selectAfterMove(QTreeWidget* list, int index, int moved, int before);
    void chosenSelectionChanged();
    void optionClicked(QCheckBox* box, quint8 option);
    int chosenIndex(const QString& name, PrintKind kind) const;
    QTreeWidgetItem* addItem(QTreeWidget* list, const QString& name, const QString& description);

    PrintKind m_kind = PrintKind::Domain;
    std::vector<TPrintObject> m_chosen;
    QTreeWidget* m_available = nullptr;
    QTreeWidget* m_chosenList = nullptr;
    QLabel* m_availableHeader = nullptr;
    QLabel* m_chosenHeader = nullptr;
    QFrame* m_optionsPanel = nullptr;
    QMenu* m_databasesMenu = nullptr;
    std::vector<std::pair<quint8, QCheckBox*>> m_boxes;
    std::vector<std::pair<PrintKind, QAction*>> m_kindActions;
};

// Creates the window when it does not exist, sets its database and shows it.
TfrmPrintMetadata* ShowPrintMetadata(model::TjxDatabase* database);

} // namespace tools
