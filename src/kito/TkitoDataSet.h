#pragma once
// The small dataset interface that the data-aware controls work on: a state, a current record
// with begin and end marks, the ten navigation and editing actions, typed fields, and change
// notices. The data views implement it over their queries; TkitoMemoryDataSet holds rows in
// memory. Actions that fail throw KitoError (or the implementation's error) and leave the
// state as it was; notices come as signals on the dataset's thread.
#include "TkitoField.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace kito {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TkitoDataSet : public QObject {
    Q_OBJECT
public:
    explicit TkitoDataSet(QObject* parent = nullptr);
    ~TkitoDataSet() override;

    TDataSetState State() const { return m_state; }
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    bool Editing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    // No record at all: by default both marks at once, which a dataset whose marks are set by
    // moving has only when it is empty. A dataset whose marks follow the position (its one
    // record is both the first and the last) says it itself.
    virtual bool IsEmpty() const { return Bof() && Eof(); }
    virtual bool CanModify() const = 0;
    // A change is still being stored or removed: no other change starts until it ends.
    virtual bool Busy() const { return false; }
    // A new record may be started now; by default whenever the dataset can be modified.
    virtual bool CanInsert() const { return CanModify(); }
    // Refresh is offered: by default on an open dataset that can be modified. A dataset that
    // can read its rows again while closed says so, and Refresh then opens it.
    virtual bool CanRefresh() const { return Active() && CanModify(); }

    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Delete() = 0;
    virtual void Edit() = 0;
    // Writes what the controls still hold (UpdateRecord) before it stores the record.
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Refresh() = 0;

    int FieldCount() const { return int(m_fields.size()); }
    TkitoField* Field(int index) const;
    // Nullptr when there is no field of that name (letter case ignored).
    TkitoField* FindField(const QString& name) const;

    // Values of the current record; while editing those of the edit buffer.
    virtual QVariant FieldValue(int index) const = 0;
    // The value without the loss of its Qt form where the source keeps more (times to the
    // ten-thousandth of a second come as text "HH:MM:SS.ffff"); by default FieldValue.
    virtual QVariant ExactValue(int index) const { return FieldValue(index); }
    // Only while editing; a change notice for the field follows.
    virtual void SetFieldValue(int index, const QVariant& value) = 0;
    // The value as the dataset shows it to the user (a bound box shows it while it is not being
    // edited); by default the field's text, numbers in the user's number form.
    virtual QString FieldDisplayText(int index) const;

    // A control bound to a field registers how it writes its pending text; Post runs them all.
    // The handler goes when `owner` is destroyed.
    void AddUpdateHandler(QObject* owner, std::function<void()> handler);
    void RemoveUpdateHandler(QObject* owner);
    void UpdateRecord();

signals:
    // The current record moved or changed; `fieldIndex` names a single changed field, -1 all.
    void dataChanged(int fieldIndex);
    // Editing started or ended, or the dataset opened or closed.
    void stateChanged();

protected:
    void SetFieldDefs(const QList<TkitoFieldDef>& definitions);
    void SetState(TDataSetState state);

private:
    struct UpdateHandler {
        QPointer<QObject> owner;
        std::function<void()> handler;
    };

    TDataSetState m_state = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TkitoField>> m_fields;
    QList<UpdateHandler> m_updateHandlers;
};

} // namespace kito
