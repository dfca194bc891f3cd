#pragma once
// The wizard's third page, "Transformation offers": the selected tables (fields, indexes) and
// relations as the target is to get them, and beside them the box of the chosen node: common
// features ("Import data"), or the table, field, index or relation box whose "Apply" stores the
// edits in the model (names through the target's name rule) and whose "Refresh" reloads them.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace converter {

class TConvertStructure;
class TConvField;
class TConvIndex;
class TConvRelation;
class TConvertTable;

class TOffersPage : public QWidget {
    Q_OBJECT
public:
    explicit TOffersPage(QWidget* parent = nullptr);

    // Lists the prepared structure's selected tables and relations anew.
    void Fill(TConvertStructure* structure);
    // Marks changed tables, fields and indexes and prepared relations red.
    void RefreshMarks();
    bool importData() const;

    QTreeWidget* TargetTree = nullptr;
    QGroupBox* gbCommon = nullptr;
    QCheckBox* cbImportData = nullptr;
    QGroupBox* gbTable = nullptr;
    QLineEdit* edTableName = nullptr;
    QPlainTextEdit* memoTableDescription = nullptr;
    QGroupBox* gbField = nullptr;
    QLabel* lblSrcType = nullptr;
    QLabel* lblSrcLength = nullptr;
    QLineEdit* edFieldName = nullptr;
    QCheckBox* cbAutoInc = nullptr;
    QLabel* lblDstType = nullptr;
    QComboBox* cbDstType = nullptr;
    QLabel* lblLength = nullptr;
    QSpinBox* spinLength = nullptr;
    QLabel* lblPrecision = nullptr;
    QSpinBox* spinPrecision = nullptr;
    QPlainTextEdit* memoFieldDescription = nullptr;
    QGroupBox* gbIndex = nullptr;
    QLineEdit* edIndexName = nullptr;
    QPlainTextEdit* memoIndexFields = nullptr;
    QGroupBox* gbRelation = nullptr;
    QLineEdit* edRelationName = nullptr;
    QLabel* lblRelationTable = nullptr;
    QPlainTextEdit* memoRelationFields = nullptr;
    QPlainTextEdit* memoForeignFields = nullptr;
    QLabel* lblForeignTable = nullptr;
    QLabel* lblOnUpdate = nullptr;
    QLabel* lblOnDelete = nullptr;

private:
    QGroupBox* BuildCommon();
    QGroupBox* BuildTable();
    QGroupBox* BuildField();
    void FillTypeBox(int dialect);
    QGroupBox* BuildIndex();
    QGroupBox* BuildRelation();
    void NodeChanged(QTreeWidgetItem* item);
    void ShowBox(QGroupBox* box, const QString& caption);
    void LoadTable();
    void ApplyTable();
    void LoadField();
    void ShowFieldSizes();
    void TypeChosen(const QString& name);
    void ApplyField();
    void LoadIndex();
    void ApplyIndex();
    void LoadRelation();
    void ApplyRelation();
    QTreeWidgetItem* current() const;

    TConvertStructure* m_structure = nullptr;
    QList<QGroupBox*> m_boxes;
};

} // namespace converter
