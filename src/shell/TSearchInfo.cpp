/*
 * Keeps three separate search records, each built on first use and shared by reference.
 */
#include "TSearchInfo.h"

namespace shell {

TSearchInfo& MetadataSearchInfo()
{
    static TSearchInfo info;
    return info;
}

TSearchInfo& FindSettings()
{
    static TSearchInfo info;
    return info;
}

TSearchInfo& ReplaceSettings()
{
    static TSearchInfo info;
    return info;
}

} // namespace shell
