/*
 * Gives the rows of a result model as a read-only dataset with a current position. Open builds the
 * field definitions from the model's columns and goes to the first row; the navigation methods
 * then change m_position through moveTo, which also sets the bof and eof flags and emits
 * dataChanged. The value getters turn the position into a model row with modelRow and read the
 * cell from the model by role. FieldValue gives typed values; ExactValue gives text or bytes for
 * some kinds and leaves the rest to FieldValue.
 */
#include "ResultModelDataset.h"

#include "ExportError.h"

#include "DataRoles.h"
#include "FieldDefinition.h"
#include "ResultModel.h"
#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"

namespace data {

namespace {

using kito::TFieldType;

// The model's edit text of a cell back as the value of the field's kind.
QVariant typedValue(TFieldType type, const QString& text)
{
    // Integer or floating-point text that does not parse comes back as the text itself, so what
    // was typed in an edited cell is kept rather than turned into 0.
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok ? QVariant(value) : QVariant(text);
    }
    case TFieldType::ftFloat: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? QVariant(value) : QVariant(text);
    }
    case TFieldType::ftBoolean: return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case TFieldType::ftDate: return QDate::fromString(text, Qt::ISODate);
    case TFieldType::ftTime: {
        const auto time = fb::TimeOfDay::fromString(text);
        return time ? QVariant(time->toQTime()) : QVariant(text);
    }
    case TFieldType::ftDateTime: {
        // Splits at the first space: "2024-03-05 10:20:30" gives the date 2024-03-05 and the time
        // 10:20:30. A bad date gives the text back, a bad time midnight. UTC has no
        // daylight-saving gaps, so the clock time stays as written.
        const QDate date = QDate::fromString(text.section(QLatin1Char(' '), 0, 0), Qt::ISODate);
        const auto time = fb::TimeOfDay::fromString(text.section(QLatin1Char(' '), 1));
        if (!date.isValid())
            return text;
        return QDateTime(date, time ? time->toQTime() : QTime(0, 0), Qt::UTC);
    }
    default: return text;
    }
}

} // namespace

ResultModelDataset::ResultModelDataset(const ResultModel& model, QObject* parent)
    : ReadOnlyDataset(QStringLiteral("the grid's rows are exported read-only"), parent), m_model(model)
{
}

void ResultModelDataset::Open()
{
    if (Active())
        return;
    QList<kito::TkitoFieldDef> definitions;
    const ResultColumns& columns = m_model.columns();
    // FieldValue uses the field index as the model's column, so definitions are added in column
    // order without gaps.
    for (int column = 0; column < m_model.columnCount() && column < columns.size(); ++column)
        definitions << FieldDefinitionOf(columns[column]);
    SetFieldDefs(definitions);
    // Set before moveTo, because listeners to its dataChanged get empty values while the dataset
    // is not active.
    SetState(kito::TDataSetState::dsBrowse);
    moveTo(0);
}

void ResultModelDataset::Close()
{
    m_bof = m_eof = true;
    SetState(kito::TDataSetState::dsInactive);
}

int ResultModelDataset::rowCount() const
{
    return m_ordered ? int(m_rows.size()) : m_model.rowCount();
}

void ResultModelDataset::moveTo(int position)
{
    // Clamping lets callers pass positions outside the rows: Last on an empty result asks for -1
    // and gets 0 with both flags set, and Refresh after 10 rows shrank to 4 turns position 9 into
    // 3.
    const int rows = rowCount();
    m_position = std::clamp(position, 0, std::max(0, rows - 1));
    m_bof = m_position == 0;
    m_eof = rows == 0;
    emit dataChanged(-1);
}

void ResultModelDataset::First()
{
    if (Active())
        moveTo(0);
}

void ResultModelDataset::Prior()
{
    if (!Active() || m_position == 0) {
        m_bof = true;
        return;
    }
    moveTo(m_position - 1);
}

void ResultModelDataset::Next()
{
    if (!Active() || m_eof)
        return;
    // Stepping past the last row leaves m_position on it and sets m_eof without a dataChanged:
    // with 3 rows, the third Next after First ends the walk.
    if (m_position + 1 >= rowCount()) {
        m_eof = true;
        return;
    }
    moveTo(m_position + 1);
}

void ResultModelDataset::Last()
{
    if (Active())
        moveTo(rowCount() - 1);
}

void ResultModelDataset::Refresh()
{
    if (Active())
        moveTo(m_position);
}

QVariant ResultModelDataset::FieldValue(int index) const
{
    if (!Active() || m_eof || index < 0 || index >= FieldCount())
        return {};
    const QModelIndex cell = m_model.index(modelRow(), index);
    // Null is settled first, so that the conversions below, which work on text, need not tell it
    // from an empty cell.
    if (m_model.data(cell, IsNullRole).toBool())
        return {};
    // Binary text (OCTETS) is bytes, which the grid shows in hexadecimal.
    if (index < m_model.columns().size() && m_model.columns().at(index).isBinaryText())
        return QByteArray::fromHex(m_model.data(cell, Qt::DisplayRole).toString().toLatin1());
    // A double or an exact number as held, not through its text (which loses the sign of -0.0);
    // an edited cell holds the text typed.
    const TFieldType type = Field(index)->DataType();
    if (type == TFieldType::ftFloat || type == TFieldType::ftBCD) {
        const QVariant number = m_model.data(cell, FilterValueRole);
        if (number.typeId() == QMetaType::Double || number.metaType() == QMetaType::fromType<fb::Numeric>())
            return number;
        if (number.typeId() == QMetaType::Float)
            return QVariant(number.toDouble());
    }
    return typedValue(Field(index)->DataType(), m_model.data(cell, Qt::EditRole).toString());
}

QString ResultModelDataset::FieldDisplayText(int index) const
{
    if (!Active() || m_eof || index < 0 || index >= FieldCount())
        return {};
    const QModelIndex cell = m_model.index(modelRow(), index);
    if (m_model.data(cell, IsNullRole).toBool())
        return {};
    return m_model.data(cell, Qt::DisplayRole).toString();
}

QVariant ResultModelDataset::ExactValue(int index) const
{
    // An index out of range becomes ftUnknown, passes the tests below and ends in FieldValue,
    // which returns an empty value.
    const TFieldType type = index >= 0 && index < FieldCount() ? Field(index)->DataType() : TFieldType::ftUnknown;
    if (type == TFieldType::ftBlob || type == TFieldType::ftMemo) {
        throw ExportError(QStringLiteral("The grid holds no BLOB contents: leave the field \"%1\" out of the export")
                              .arg(Field(index)->FieldName()));
    }
    if ((type == TFieldType::ftTime || type == TFieldType::ftDateTime) && Active() && !m_eof) {
        const QModelIndex cell = m_model.index(modelRow(), index);
        if (m_model.data(cell, IsNullRole).toBool())
            return {};
        return m_model.data(cell, Qt::EditRole).toString();
    }
    if (type == TFieldType::ftString && Active() && !m_eof) {
        // A NONE text's bytes, where its text shows replacement characters.
        const QVariant bytes = m_model.data(m_model.index(modelRow(), index), UnreadableTextRole);
        if (bytes.isValid())
            return bytes;
    }
    return FieldValue(index);
}

} // namespace data
