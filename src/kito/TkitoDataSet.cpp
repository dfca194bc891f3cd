/*
 * Keeps the fields, the state and the update handlers that data-aware controls rely on.
 * SetFieldDefs builds the fields in definition order, and Field and FieldDisplayText use that
 * position as index. A handler is tied to its owner by a QPointer, so UpdateRecord skips it once
 * the owner is gone.
 */
#include "TkitoDataSet.h"

#include "KitoError.h"
#include "NumberForm.h"

namespace kito {

TkitoDataSet::TkitoDataSet(QObject* parent) : QObject(parent) {}

TkitoDataSet::~TkitoDataSet() = default;

QString TkitoDataSet::FieldDisplayText(int index) const
{
    const TkitoField* field = Field(index);
    if (!field)
        return {};
    const QString text = TkitoField::FormatValue(field->DataType(), FieldValue(index));
    return IsNumberField(field->DataType()) ? NumberForm::current().fromC(text) : text;
}

TkitoField* TkitoDataSet::Field(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw KitoError("Field index out of range");
    return m_fields[size_t(index)].get();
}

TkitoField* TkitoDataSet::FindField(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

void TkitoDataSet::AddUpdateHandler(QObject* owner, std::function<void()> handler)
{
    // Registering again replaces the owner's earlier handler and moves it to the end of the run
    // order.
    RemoveUpdateHandler(owner);
    m_updateHandlers.append({owner, std::move(handler)});
}

void TkitoDataSet::RemoveUpdateHandler(QObject* owner)
{
    m_updateHandlers.removeIf([owner](const UpdateHandler& entry) { return !entry.owner || entry.owner == owner; });
}

void TkitoDataSet::UpdateRecord()
{
    // A handler may add or remove handlers while it runs; looping over a copy keeps the iteration
    // valid.
    const QList<UpdateHandler> handlers = m_updateHandlers;
    for (const UpdateHandler& entry : handlers) {
        if (entry.owner)
            entry.handler();
    }
}

void TkitoDataSet::SetFieldDefs(const QList<TkitoFieldDef>& definitions)
{
    // Destroys the old fields, so pointers obtained from Field or FindField dangle afterwards.
    m_fields.clear();
    for (int i = 0; i < definitions.size(); ++i)
        m_fields.push_back(std::make_unique<TkitoField>(this, i, definitions[i]));
}

void TkitoDataSet::SetState(TDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

} // namespace kito
