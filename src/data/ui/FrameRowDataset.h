#pragma once
// The rows of a data frame as the control library's dataset: its current record is the grid's
// current row (moving one moves the other), and the actions run the frame's own navigator
// steps, so the grid and a second window over the same rows never disagree. Edit only marks
// the record as being edited until the model takes a value; the state follows the model's row
// in edit. Owned by the frame (its child); UI thread only.
#include "kito/NavigatorRules.h"
#include "kito/TkitoDataSet.h"

#include <QList>
#include <QPointer>

namespace data {

class ResultModel;
class TDataFrame;

class FrameRowDataset : public kito::TkitoDataSet {
    Q_OBJECT
public:
    explicit FrameRowDataset(TDataFrame* frame);

    // The one dataset of a frame, made on first use.
    static FrameRowDataset* of(TDataFrame* frame);
    // Follows the frame's model and the grid's selection, which the frame replaces when its
    // connection changes.
    void bind();

    TDataFrame* frame() const;
    ResultModel* model() const;
    // The model row of the current record; -1 without one.
    int currentRow() const;

    bool Bof() const override;
    bool Eof() const override;
    bool IsEmpty() const override;
    bool CanModify() const override;
    bool Busy() const override;
    bool CanInsert() const override;
    bool CanRefresh() const override;
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Delete() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Refresh() override;
    // The frame cancelled the record's edit itself: the record is browsed again.
    void DropEdit();
    QVariant FieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant& value) override;
    // The grid's text of the cell.
    QString FieldDisplayText(int index) const override;

private:
    void run(kito::TkitoNavigateBtn button);
    // Insert and Delete: the current record changes under the same position.
    void changeRows(kito::TkitoNavigateBtn button);
    void syncState();
    void currentMoved();

    QPointer<TDataFrame> m_frame;
    QList<QMetaObject::Connection> m_bindings;
    bool m_editing = false;
    int m_lastRow = -1;
};

} // namespace data
