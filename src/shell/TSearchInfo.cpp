#include "TSearchInfo.h"

namespace shell {

TSearchInfo& MetadataSearchInfo()
{
    static TSearchInfo info;
    return info;
}

TSearchInfo& EditorSearchInfo()
{
    static TSearchInfo info;
    return info;
}

} // namespace shell
