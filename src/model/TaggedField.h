#pragma once
// One stored setting of a record: its tag, its item kind and the member that holds it.
// Tables of these describe a whole section in write order, so that saving and loading
// share one list and cannot drift apart. Header-only; used by the options and registrations.
#include "TaggedStream.h"

#include <QString>
#include <variant>

namespace model {

enum class FieldKind {
    Word,      // [tag][2][u16]; 32-bit in memory, written within 0..65535
    WordFlag,  // a flag written as a word item, read as a boolean
    Boolean,   // [tag][2][0 or 1]
    Integer,   // [tag][4][i32]
    String,    // [tag][length][UTF-8 bytes]
    Colour,    // a string item holding the colour's text
};

template <class Record>
struct TaggedField {
    quint16 tag;
    FieldKind kind;
    std::variant<bool Record::*, int Record::*, QString Record::*, Color Record::*> member;
};

template <class Record>
void WriteTaggedField(TaggedStream& stream, const Record& record, const TaggedField<Record>& field)
{
    switch (field.kind) {
    case FieldKind::Word: {
        const int value = record.*std::get<int Record::*>(field.member);
        stream.WriteWordItem(field.tag, static_cast<quint16>(qBound(0, value, 0xFFFF)));
        break;
    }
    case FieldKind::WordFlag:
        stream.WriteWordItem(field.tag, record.*std::get<bool Record::*>(field.member) ? 1 : 0);
        break;
    case FieldKind::Boolean:
        stream.WriteBooleanItem(field.tag, record.*std::get<bool Record::*>(field.member));
        break;
    case FieldKind::Integer:
        stream.WriteIntegerItem(field.tag, record.*std::get<int Record::*>(field.member));
        break;
    case FieldKind::String:
        stream.WriteStringItem(field.tag, record.*std::get<QString Record::*>(field.member));
        break;
    case FieldKind::Colour:
        stream.WriteColorItem(field.tag, record.*std::get<Color Record::*>(field.member));
        break;
    }
}

// Reads the value of an item whose tag the caller's loop has just read.
template <class Record>
void ReadTaggedField(TaggedStream& stream, Record& record, const TaggedField<Record>& field)
{
    switch (field.kind) {
    case FieldKind::Word:
        record.*std::get<int Record::*>(field.member) = stream.ReadWordValue();
        break;
    case FieldKind::WordFlag:
    case FieldKind::Boolean:
        record.*std::get<bool Record::*>(field.member) = stream.ReadBooleanValue();
        break;
    case FieldKind::Integer:
        record.*std::get<int Record::*>(field.member) = stream.ReadIntegerValue();
        break;
    case FieldKind::String:
        record.*std::get<QString Record::*>(field.member) = stream.ReadStringValue();
        break;
    case FieldKind::Colour:
        record.*std::get<Color Record::*>(field.member) = stream.ReadColorValue();
        break;
    }
}

// The field of a table with the given tag, or null.
template <class Record, class Table>
const TaggedField<Record>* FindTaggedField(const Table& table, quint16 tag)
{
    for (const TaggedField<Record>& field : table) {
        if (field.tag == tag)
            return &field;
    }
    return nullptr;
}

} // namespace model
