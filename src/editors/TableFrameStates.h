#pragma once
// The scroll, selection, expansion and panel sizes that the fields, triggers and dependencies
// frames keep in their page's stream between two creations. Each block opens with its section
// tag and ends with tag 0; reading ignores a stream of another section, skips items it does not
// know by their byte count and keeps what was read before damaged data.
#include "model/TaggedStream.h"

#include <QString>

#include <array>
#include <optional>

namespace editors {

inline constexpr quint16 FieldsFrameSection = 30000;
inline constexpr quint16 DependenceFrameSection = 33000;
inline constexpr quint16 TriggersFrameSection = 34000;

struct FieldsFrameState {
    int descriptionHeight = 0;
    int topRow = 0;
    int selectedRow = 0; // -1: none, stored as 65535
    bool operator==(const FieldsFrameState&) const = default;
};

// A tree node found again by its caption, level and a number: the type code of a trigger
// node, the image of a dependency node.
struct TreeNodePlace {
    QString caption;
    int level = 0;
    int data = 0;
    bool operator==(const TreeNodePlace&) const = default;
};

struct TriggersFrameState {
    int focus = 0; // 0 the tree, 1 the definition editor
    std::optional<TreeNodePlace> top;
    std::optional<TreeNodePlace> selected;
    std::array<bool, 6> expanded {}; // the six type nodes
    std::optional<int> panelHeight;
    bool operator==(const TriggersFrameState&) const = default;
};

struct DependenceTreeState {
    std::array<bool, 5> expanded {}; // Tables, Views, Procedures, Triggers, Exceptions
    std::optional<TreeNodePlace> top;
    std::optional<TreeNodePlace> selected;
    bool operator==(const DependenceTreeState&) const = default;
};

// Modes of the dependencies frame.
enum class DependenceMode { DependentsOnly = 0, DependsOnOnly = 1, Both = 2 };

struct DependenceFrameState {
    int focus = 0; // 0 first tree, 1 second tree, 2 definition editor
    DependenceTreeState first;
    DependenceTreeState second;
    std::optional<int> activeTree;
    int firstWidth = 0;
    int definitionHeight = 0;
    bool operator==(const DependenceFrameState&) const = default;
};

// Each writer rewrites the stream from its start.
void WriteFieldsFrameState(model::TaggedStream& stream, const FieldsFrameState& state);
std::optional<FieldsFrameState> ReadFieldsFrameState(model::TaggedStream& stream);

void WriteTriggersFrameState(model::TaggedStream& stream, const TriggersFrameState& state);
std::optional<TriggersFrameState> ReadTriggersFrameState(model::TaggedStream& stream);

// Only the trees the mode shows are written; the Exceptions groups' flags go under 33030
// (first tree) and 33130 (second tree), tags the other items leave free.
void WriteDependenceFrameState(model::TaggedStream& stream, const DependenceFrameState& state, DependenceMode mode);
std::optional<DependenceFrameState> ReadDependenceFrameState(model::TaggedStream& stream);

} // namespace editors
