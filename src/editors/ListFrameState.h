#pragma once
// The scroll and selection state that a list frame of the table editor keeps in its page's
// stream between two creations: its section tag, then the top row (tag + 10) and the selected
// row (tag + 20) as word items, then 0. No selection is stored as 65535. Reading ignores a stream
// that does not open with the section tag and never reads past the data.
#include "model/TaggedStream.h"

#include <optional>

namespace editors {

struct ListFrameState {
    int topRow = 0;
    int selectedRow = 0; // -1: none
    bool operator==(const ListFrameState&) const = default;
};

inline constexpr quint16 ConstraintsFrameSection = 31000;
inline constexpr quint16 IndicesFrameSection = 32000;

// Rewrites the stream from its start.
void WriteListFrameState(model::TaggedStream& stream, quint16 section, const ListFrameState& state);
// Reads from the stream's start; nothing for an empty stream or another section. Items read
// before damaged data are kept.
std::optional<ListFrameState> ReadListFrameState(model::TaggedStream& stream, quint16 section);

} // namespace editors
