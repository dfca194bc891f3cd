#pragma once
// The "Printing options" dialog of an object editor: check boxes for the report sections the
// object's kind offers, and Print, Preview and Cancel. The report is read when Print or
// Preview is pressed and goes through the edit frame's printer (page frame with date, alias
// and page number); the dialog stays open after each. Shown without waiting; deletes itself
// when closed. UI thread only.
#include "editors/ObjectReport.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;

namespace model {
class TjxDatabase;
}

namespace sql {
class TEditFrame;
}

namespace editors {

class TfmPrintParams : public QDialog {
    Q_OBJECT
public:
    TfmPrintParams(PrintKind kind, const QString& name, model::TjxDatabase* database, QWidget* parent = nullptr);

    // The options byte of the checked boxes among those shown.
    quint8 options() const;
    QCheckBox* box(quint8 option) const { return m_boxes.value(option); }
    QPushButton* PrintB = nullptr;
    QPushButton* PreviewB = nullptr;
    QPushButton* DesignB = nullptr;
    // The report of the checked sections; on a read error the error's text.
    QString reportText() const;
    // Holds the report while it prints or previews.
    sql::TEditFrame* ReportFm = nullptr;

    void PrintBClick();
    void PreviewBClick();

private:
    bool prepareReport();

    PrintKind m_kind;
    QString m_name;
    model::TjxDatabase* m_database;
    QHash<quint8, QCheckBox*> m_boxes;
};

// The modal-looking "Printing options" of an object of the kind; answers the dialog, which is
// already shown, or null without a database.
TfmPrintParams* ShowPrintOptions(PrintKind kind, const QString& name, model::TjxDatabase* database);
inline TfmPrintParams* ShowPrintViewOptions(const QString& name, model::TjxDatabase* database)
{
    return ShowPrintOptions(PrintKind::View, name, database);
}

} // namespace editors
