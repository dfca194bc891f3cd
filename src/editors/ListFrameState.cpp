/*
 * Saves and restores a list's top and selected row as tagged 16-bit items, using the caller's
 * section number both as the opening mark and as the base of the item tags.
 */
#include "ListFrameState.h"

namespace editors {

namespace {
constexpr quint16 NoSelection = 65535;
}

void WriteListFrameState(model::TaggedStream& stream, quint16 section, const ListFrameState& state)
{
    stream.clear();
    stream.WriteWord(section);
    // Rows are clamped to fit a word: -3 becomes 0 and 70000 becomes 65534. The selection stops at
    // 65534 too, which keeps 65535 free to mean none.
    stream.WriteWordItem(section + 10, quint16(qBound(0, state.topRow, 65534)));
    stream.WriteWordItem(section + 20, state.selectedRow < 0 ? NoSelection : quint16(qMin(state.selectedRow, 65534)));
    stream.WriteWord(0);
}

std::optional<ListFrameState> ReadListFrameState(model::TaggedStream& stream, quint16 section)
{
    stream.setPosition(0);
    if (stream.size() < 2 || stream.ReadWord() != section)
        return std::nullopt;
    ListFrameState state;
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            if (tag == section + 10) {
                state.topRow = stream.ReadWordValue();
            } else if (tag == section + 20) {
                const quint16 row = stream.ReadWordValue();
                state.selectedRow = row == NoSelection ? -1 : int(row);
            } else {
                // Stepping over the value of an unknown tag keeps the reader aligned on the next
                // tag.
                stream.SkipValue();
            }
        }
    } catch (const model::StreamError&) {
        // Cut short: what was read stands.
    }
    return state;
}

} // namespace editors
