/*
 * Serves and edits rows kept in m_rows, with m_current as the cursor and m_buffer as a separate
 * copy of the record being edited. Edit and Insert fill the buffer, SetFieldValue changes it, and
 * Post alone writes it back, while Cancel and Close drop it. Moves, Insert and Refresh first
 * settle a pending edit through leaveEditing, whose Post may throw and so stop the move before the
 * cursor changes. A change of position or state ends in moved, which tells listeners to read the
 * record again.
 */
#include "TkitoMemoryDataSet.h"

#include "KitoError.h"

namespace kito {

TkitoMemoryDataSet::TkitoMemoryDataSet(const QList<TkitoFieldDef>& fields, QObject* parent)
    : TkitoDataSet(parent)
{
    SetFieldDefs(fields);
}

void TkitoMemoryDataSet::AppendRecord(const QList<QVariant>& values)
{
    // Values beyond the field count are cut and missing ones become null, so a stored row can be
    // indexed by any valid field number.
    QList<QVariant> row = values.mid(0, FieldCount());
    while (row.size() < FieldCount())
        row.append(QVariant());
    m_rows.append(row);
    // During an edit no signal is sent: FieldValue then reads m_buffer, which the new row does not
    // touch.
    if (Active() && !Editing()) {
        m_eof = false;
        moved();
    }
}

void TkitoMemoryDataSet::Open()
{
    if (Active())
        return;
    SetState(TDataSetState::dsBrowse);
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    moved();
}

void TkitoMemoryDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is discarded here, not posted.
    m_buffer.clear();
    m_insertAt = -1;
    SetState(TDataSetState::dsInactive);
    m_bof = m_eof = true;
    moved();
}

void TkitoMemoryDataSet::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    emit stateChanged();
}

QVariant TkitoMemoryDataSet::StoredValue(int record, int field) const
{
    if (record < 0 || record >= m_rows.size() || field < 0 || field >= FieldCount())
        throw KitoError("Record index out of range");
    return m_rows[record][field];
}

void TkitoMemoryDataSet::checkBrowsing(const char* action) const
{
    if (!Active())
        throw KitoError(std::string("Cannot ") + action + " a closed dataset");
}

void TkitoMemoryDataSet::leaveEditing()
{
    if (!Editing())
        return;
    // UpdateRecord runs before m_modified is read, so a value it stores through SetFieldValue
    // still counts as a change. An untouched edit is cancelled and so skips the checks in Post.
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void TkitoMemoryDataSet::moved()
{
    // -1 stands for the record as a whole, where SetFieldValue sends the index of one field.
    emit dataChanged(-1);
}

void TkitoMemoryDataSet::First()
{
    checkBrowsing("move in");
    leaveEditing();
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    moved();
}

void TkitoMemoryDataSet::Last()
{
    checkBrowsing("move in");
    leaveEditing();
    m_current = std::max(0, int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
    moved();
}

void TkitoMemoryDataSet::Next()
{
    checkBrowsing("move in");
    leaveEditing();
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_bof = false;
    } else {
        m_eof = true;
    }
    moved();
}

void TkitoMemoryDataSet::Prior()
{
    checkBrowsing("move in");
    leaveEditing();
    if (m_current > 0 && !m_rows.isEmpty()) {
        --m_current;
        m_eof = false;
    } else {
        m_bof = true;
    }
    moved();
}

void TkitoMemoryDataSet::Insert()
{
    checkBrowsing("insert into");
    if (!CanModify())
        throw KitoError("Cannot modify a read-only dataset");
    // Must come before m_insertAt is taken, since posting a pending insert sets m_current. With
    // m_current at 2, the new row is later stored at 2 and the old one shifts to 3.
    leaveEditing();
    m_insertAt = m_rows.isEmpty() ? 0 : m_current;
    m_buffer = QList<QVariant>(FieldCount());
    m_modified = false;
    SetState(TDataSetState::dsInsert);
    moved();
}

void TkitoMemoryDataSet::Edit()
{
    checkBrowsing("edit");
    if (Editing())
        return;
    if (!CanModify())
        throw KitoError("Cannot modify a read-only dataset");
    // There is no row to copy into the buffer, so editing an empty dataset becomes an insert.
    if (m_rows.isEmpty()) {
        Insert();
        return;
    }
    m_buffer = m_rows[m_current];
    m_modified = false;
    SetState(TDataSetState::dsEdit);
    moved();
}

void TkitoMemoryDataSet::Post()
{
    if (!Editing())
        throw KitoError("Dataset not in edit or insert mode");
    UpdateRecord();
    // A throw here or in BeforePost comes before m_rows is written and before the state changes,
    // so the edit stays open and can be corrected or cancelled.
    for (int i = 0; i < FieldCount(); ++i) {
        if (Field(i)->Required() && m_buffer[i].isNull())
            throw KitoError(QStringLiteral("Field '%1' must have a value").arg(Field(i)->FieldName()).toStdString());
    }
    if (BeforePost)
        BeforePost(m_buffer);
    if (State() == TDataSetState::dsInsert) {
        m_rows.insert(m_insertAt, m_buffer);
        m_current = m_insertAt;
    } else {
        m_rows[m_current] = m_buffer;
    }
    m_bof = m_eof = false;
    m_buffer.clear();
    m_insertAt = -1;
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    moved();
}

void TkitoMemoryDataSet::Cancel()
{
    if (!Editing())
        return;
    m_buffer.clear();
    m_insertAt = -1;
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    moved();
}

void TkitoMemoryDataSet::Delete()
{
    checkBrowsing("delete from");
    if (!CanModify())
        throw KitoError("Cannot modify a read-only dataset");
    if (State() == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw KitoError("Cannot perform this operation on an empty dataset");
    // Has no effect while browsing; in dsEdit it drops the buffer, so the row is removed without
    // its changes being posted first.
    Cancel();
    m_rows.removeAt(m_current);
    // Deleting the last of 3 rows moves m_current from 2 to 1; deleting the sole row gives max(0,
    // -1) = 0.
    if (m_current >= m_rows.size())
        m_current = std::max(0, int(m_rows.size()) - 1);
    m_bof = m_current == 0;
    m_eof = m_rows.isEmpty();
    moved();
}

void TkitoMemoryDataSet::Refresh()
{
    checkBrowsing("refresh");
    leaveEditing();
    moved();
}

QVariant TkitoMemoryDataSet::FieldValue(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw KitoError("Field index out of range");
    // Tested before the empty check, so an insert into an empty dataset reads its own buffer.
    if (Editing())
        return m_buffer[index];
    if (!Active() || m_rows.isEmpty())
        return {};
    return m_rows[m_current][index];
}

void TkitoMemoryDataSet::SetFieldValue(int index, const QVariant& value)
{
    if (!Editing())
        throw KitoError("Dataset not in edit or insert mode");
    if (index < 0 || index >= FieldCount())
        throw KitoError("Field index out of range");
    m_buffer[index] = value;
    m_modified = true;
    emit dataChanged(index);
}

} // namespace kito
