#include "WindowKindImage.h"

#include "model/ObjectKind.h"

namespace shell {

std::optional<int> WindowKindImage(int windowKind)
{
    // An object window shows its kind's image; the tool windows have images of their own.
    if (const model::ObjectKind kind = model::kindOfWindowKind(windowKind); kind != model::ObjectKind::None)
        return model::imageIndexOf(kind);
    switch (windowKind) {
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
