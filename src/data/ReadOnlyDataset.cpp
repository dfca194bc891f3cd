/*
 * Refuses inserts, deletes, edits, posts and field changes through one helper, which throws a
 * KitoError made of the action and the reason given at construction.
 */
#include "ReadOnlyDataset.h"

#include "kito/KitoError.h"

namespace data {

ReadOnlyDataset::ReadOnlyDataset(QString reason, QObject* parent) : TkitoDataSet(parent), m_reason(std::move(reason)) {}

void ReadOnlyDataset::refuse(const char* action) const
{
    throw kito::KitoError(QStringLiteral("Cannot %1: %2").arg(QLatin1String(action), m_reason));
}

void ReadOnlyDataset::Insert() { refuse("insert"); }
void ReadOnlyDataset::Delete() { refuse("delete"); }
void ReadOnlyDataset::Edit() { refuse("edit"); }
void ReadOnlyDataset::Post() { refuse("post"); }

// Refuses whatever the field index or value, without looking at either.
void ReadOnlyDataset::SetFieldValue(int, const QVariant&)
{
    refuse("change a value");
}

} // namespace data
