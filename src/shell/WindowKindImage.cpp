#include "WindowKindImage.h"

namespace shell {

std::optional<int> WindowKindImage(int windowKind)
{
    if (windowKind >= 0 && windowKind <= 7)
        return windowKind + 1;
    switch (windowKind) {
    case 9: return 10;
    case 10: return 9;
    case 17: return 36;
    case 18: return 14;
    case 20: return 27;
    case 22: return 53;
    case 23: return 55;
    case 24: return 29;
    case 26: return 1;
    case 27: return 173;
    default: return std::nullopt;
    }
}

} // namespace shell
