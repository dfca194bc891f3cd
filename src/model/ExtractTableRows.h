#pragma once
// Reads the rows of one table for the data section: the columns the data writer writes, each
// value in its exact kind (scaled numbers as fb::Numeric, timestamps to 1/10000 s, OCTETS text
// as bytes). The table and column names enter the SELECT only through the name formatter.
#include "ExtractRelation.h"
#include "ExtractValue.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/TextCodec.h"
#include "fb/Transaction.h"

#include <optional>
#include <vector>

namespace model {

class ExtractTableRows {
public:
    ExtractTableRows(fb::Attachment& attachment, fb::Transaction& transaction, const ExtractRelation& table,
                     int dialect);

    // The next row's values in writer order; false after the last row.
    bool next(std::vector<ExtractValue>& values);

private:
    ExtractValue value(int column) const;

    static constexpr int MaximumStringBytes = 32765;

    fb::Statement m_statement;
    std::vector<const ExtractColumn*> m_columns;
    // For columns read as their bytes, the codec of their own character set.
    std::vector<std::optional<fb::TextCodec>> m_codecs;
};

} // namespace model
