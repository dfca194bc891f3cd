#pragma once
// The data frame's "Form &View" page: the current record as a column of rows inside the
// scroll box "FormPanel", one per field: caption, "Null" switch and an edit; a check box for
// Booleans; a memo below for text BLOBs; binary BLOBs show their state and a button to the
// BLOB window instead of a text memo. Numbers, dates and times are typed edits bound to the
// frame's record (the calculator or the calendar behind their side button); text the field
// cannot take is refused with a message and stays in its box. The first key typed anywhere puts
// the record in edit; text BLOBs are edited whole in their memo, in the connection's character
// set with the value's own line ends. Edits go into the model's row in edit and are never posted
// here: the navigator posts or cancels. UI thread only.
#include "data/BlobLineEnds.h"
#include "data/ReportLayout.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace kito {
class TkitoCheckBox;
class TkitoDataSet;
class TkitoLabel;
}
class QScrollArea;

namespace data {

class ResultModel;

class FormPage : public QWidget {
    Q_OBJECT
public:
    explicit FormPage(QWidget* parent = nullptr);

    // Opens the BLOB window for a column; the BLOB rows' buttons stay hidden without it.
    std::function<void(int column)> editBlob;
    void setNullColor(const QColor& color) { m_nullColor = color; }

    // Builds the rows for the model's fields and shows the given row (model row, -1 none). The
    // typed edits are bound to `record`, the dataset whose current record is that row.
    void BuildFormPage(ResultModel* model, int row, kito::TkitoDataSet* record);
    void ClearFormPage();
    // Shows another record.
    void setCurrentRow(int row);
    int currentRow() const { return m_row; }
    // Sets every "Null" box, value and caption colour from the record as it is now.
    void RefreshNullChecks();
    // The same after a change of the model, keeping what the user typed and has not handed over.
    void refreshFromModel(bool keepPendingEdits);
    // Hands what the edits hold to the model before a post or a move to another record; false,
    // with the field's message and the focus on the box that keeps the refused text, when a
    // field cannot take it.
    bool commitEdits();
    // Only the text boxes and memos, which write to the row they show; false, with the
    // field's message, when a memo holds characters its character set cannot take.
    bool commitTextEdits();
    // Whether a box holds text not handed to the model yet.
    bool hasPendingEdits() const;
    // The BLOB row whose memo or holder is `widget` (or holds it); -1 for none.
    int blobColumnOf(const QWidget* widget) const;
    // The whole value of a BLOB row of the current record goes to the file, written whole
    // through a safe save; `done` gets an empty text, or the reason nothing was written.
    void saveBlobToFile(int column, const QString& fileName, std::function<void(const QString& error)> done);
    // The file's bytes become the value of a BLOB row of the current record (the record enters
    // edit); an empty text, or the reason the value did not change.
    QString loadBlobFromFile(int column, const QString& fileName);
    bool canLoadBlob(int column) const;
    // The "Null" box's click: NULL when checked, else an empty value of the field's kind.
    void NullCheckClick(int column, bool checked);

    QWidget* formPanel() const { return m_panel; }
    QAbstractButton* nullCheck(const QString& fieldName) const;
    QWidget* editorOf(const QString& fieldName) const;
    QList<FormRowGeometry> rowGeometry() const { return m_geometry; }

private:
    struct Row {
        int column = -1;
        FormRowKind kind = FormRowKind::None;
        QString field;
        QLabel* label = nullptr;
        kito::TkitoCheckBox* nullBox = nullptr;
        QWidget* editor = nullptr;
    };
    void buildRow(Row& row, const FormRowGeometry& geometry, bool editable);
    void showValue(const Row& row);
    void storeText(const Row& row, const QString& text);
    // Hands a text row's or a memo's typed text to the model; the reason when the memo's text
    // cannot be encoded or the record cannot take it (the text stays in the memo).
    QString handOver(const Row& row);
    void showMemo(const Row& row, bool null, bool editable);
    void takeMemoBytes(int column, const QByteArray& bytes);
    QString memoText(int column) const;
    void beginEditing();
    void colorNullBox(const Row& row);
    // The row's box holds text typed and not handed over yet.
    bool holdsTypedText(const Row& row) const;
    // The user typed into the row's box: its "Null" box is no longer ticked.
    void showTyped(int column);
    void showBlobLength(const Row& row, bool null);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_panel = nullptr;
    QPointer<ResultModel> m_model;
    QPointer<kito::TkitoDataSet> m_record;
    int m_row = -1;
    QList<Row> m_rows;
    QList<FormRowGeometry> m_geometry;
    QColor m_nullColor = Qt::red;
    bool m_loading = false;
    bool m_keepPending = false;
    QHash<int, qint64> m_blobLengths; // of the current record, by column; -1 asked or unknown
    // The line ends of each memo's value as shown, by column.
    QHash<int, BlobLineEnds> m_memoLineEnds;
};

} // namespace data
