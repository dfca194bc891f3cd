#pragma once
// The wizard's second page, "Source contents:": the source's tables (with their fields and
// indexes) and relations, and beside them either the chosen object's "Convert" box with the
// select, unselect and invert buttons, or the list of what a group or root holds. Changing the
// selection goes through the model, which keeps tables and relations consistent.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace converter {

class TConvertStructure;

class TSourceTreePage : public QWidget {
    Q_OBJECT
public:
    explicit TSourceTreePage(QWidget* parent = nullptr);

    // Lists the structure's tables and relations anew (none for null).
    void Fill(TConvertStructure* structure);
    // Sets every node's bold state and counts from the model.
    void RefreshMarks();

    QTreeWidget* ObjectsTree = nullptr;
    QLabel* lblDescr = nullptr;
    QTableWidget* gridFeatures = nullptr;
    QCheckBox* cbConvert = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnUnselectAll = nullptr;
    QPushButton* btnInvert = nullptr;

private:
    void NodeSelected(QTreeWidgetItem* item);
    void ConvertToggled(bool value);
    void SelectAll(bool value);
    void InvertSelection();
    bool TablesChosen() const;
    void ShowGrid(const QStringList& rows);

    TConvertStructure* m_structure = nullptr;
};

} // namespace converter
