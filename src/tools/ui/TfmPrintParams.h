#pragma once
// "Printing options": the parts of one object's report (columns, keys, indices, dependencies,
// parameters, DDL, description) chosen before printing, previewing or designing it. Its panels
// and width follow the print kind; it stays open after each command.
#include "model/PrintKind.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;

namespace model {
class TjxDatabase;
}

namespace tools {

class TfmPrintParams : public QDialog {
    Q_OBJECT
public:
    TfmPrintParams(const QString& objectName, model::PrintKind kind, model::TjxDatabase* database, QWidget* parent = nullptr);

    quint8 options() const;
    QFrame* tablePanel() const { return m_tablePanel; }
    QFrame* dependencyPanel() const { return m_dependencyPanel; }
    QCheckBox* box(quint8 option) const;

    // What the buttons call; the report functions by default (tests replace them).
    std::function<void(const QString& name, model::PrintKind kind, quint8 options, model::TjxDatabase* database)> print;
    std::function<void(const QString& name, model::PrintKind kind, quint8 options, model::TjxDatabase* database)> preview;
    std::function<void(model::PrintKind kind, model::TjxDatabase* database, const QString& name)> design;

private:
    QCheckBox* addBox(QWidget* panel, const QString& caption, quint8 option);

    QString m_objectName;
    model::PrintKind m_kind;
    model::TjxDatabase* m_database;
    QFrame* m_tablePanel;
    QFrame* m_dependencyPanel;
    std::vector<std::pair<quint8, QCheckBox*>> m_boxes;
};

// Shows the dialog modally for an object of the print kind.
void ShowPrintOptions(const QString& objectName, model::PrintKind kind, model::TjxDatabase* database);

} // namespace tools
