#pragma once
// Owns an XSQLDA and the message its variables point into: each variable's value and NULL
// indicator lie in one buffer at the offsets the client library's message metadata gives, so a
// row fetched into the buffer is read through the variables as it stands. The addresses stay
// valid until the next description. For the parameters, it also gathers the values the
// variables point to (in the types they are given) into the message sent to the server.
#include "fb/ColumnInfo.h"

#include <ibase.h>

#include <QList>
#include <memory>
#include <vector>

namespace Firebird {
class IMessageMetadata;
}

namespace fb {

class Status;

class SqlDescriptor {
public:
    SqlDescriptor();
    ~SqlDescriptor();
    SqlDescriptor(SqlDescriptor&& other) noexcept;
    SqlDescriptor& operator=(SqlDescriptor&& other) noexcept;
    SqlDescriptor(const SqlDescriptor&) = delete;
    SqlDescriptor& operator=(const SqlDescriptor&) = delete;

    // Describes the variables of a message as isc_dsql_describe does, taking the reference of
    // its metadata; null describes none.
    void describe(Firebird::IMessageMetadata* metadata, Status& status);

    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(m_memory.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(m_memory.get()); }
    // Variables described.
    int count() const { return get()->sqld; }
    XSQLVAR& variable(int index) { return get()->sqlvar[index]; }
    const XSQLVAR& variable(int index) const { return get()->sqlvar[index]; }
    const ColumnInfo& column(int index) const { return m_columns[index]; }
    bool isNull(int index) const { return (variable(index).sqltype & 1) && *variable(index).sqlind < 0; }

    // The described message, into which a row is fetched; null when there are no variables.
    Firebird::IMessageMetadata* metadata() const { return m_metadata; }
    void* buffer() { return m_message.empty() ? nullptr : m_message.data(); }

    // The message of the values the variables now point to, in the types, scales and character
    // sets they now have (the server converts them to the described ones), as the isc_ calls make
    // it of an XSQLDA; a text goes as a VARCHAR of its bytes, the same value to the server. The
    // message's metadata is kept while the values fit it: a NULL fits any item, a text any
    // VARCHAR item at least as long, so rows of texts of other lengths and of NULLs use one.
    // Valid until the next call; null when there are no variables.
    struct Message {
        Firebird::IMessageMetadata* metadata = nullptr;
        void* buffer = nullptr;
    };
    Message gather(Status& status);

private:
    // One item of the message of gather: the type with its NULL flag, the subtype, the length
    // and the scale, with the character set where the isc_ calls put it (a text's subtype, a
    // BLOB's scale).
    struct Shape {
        short type = 0;
        short subType = 0;
        short length = 0;
        short scale = 0;
        bool operator==(const Shape&) const = default;
    };
    // The item a variable's value goes in, and whether the item sent holds it.
    static Shape itemOf(const XSQLVAR& var);
    static bool holds(const Shape& sent, const XSQLVAR& var);
    void resize(int count);
    void readColumns();
    void buildSentMetadata(Status& status);
    void releaseMetadata() noexcept;

    std::unique_ptr<char[]> m_memory;
    Firebird::IMessageMetadata* m_metadata = nullptr;
    std::vector<qint64> m_message; // 8-byte aligned, as every type in a message needs at most
    QList<ColumnInfo> m_columns;

    // The last message gather made, kept while the variables' values fit its items.
    Firebird::IMessageMetadata* m_sentMetadata = nullptr;
    std::vector<Shape> m_sentShapes;
    std::vector<unsigned> m_sentOffsets;
    std::vector<unsigned> m_sentNullOffsets;
    std::vector<qint64> m_sentMessage;
};

} // namespace fb
