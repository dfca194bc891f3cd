#pragma once
// The arguments of a function in position order; each entry carries the function name.
#include "RecordList.h"
#include "TjxUDFParamInfo.h"

namespace model {

class TjxUDFParamsList : public RecordList<TjxUDFParamInfo> {
public:
    // "BLOB" for a BLOB argument, otherwise the column type text.
    QString GetTypeText(int index, int dialect = 3) const;
};

} // namespace model
