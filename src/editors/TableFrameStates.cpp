/*
 * Packs the view state of three frames into tagged streams and unpacks it again. A writer puts its
 * items one after another, while a reader gives readSection a callback that is offered each tag.
 * The callback either consumes the value and returns true, or leaves it unread and returns false
 * so that it gets skipped. The fields and triggers frames spell their tag numbers out in writer
 * and reader separately, so both must change together; the two dependency trees share theirs
 * through DependenceTreeTags.
 */
#include "TableFrameStates.h"

#include <algorithm>
#include <functional>

namespace editors {

namespace {

constexpr quint16 NoRow = 65535;

// Clamps instead of casting, so a value out of range cannot wrap: 70000 is stored as 65535, not
// 4464, and -5 as 0.
quint16 word(int value)
{
    return quint16(std::clamp(value, 0, 65535));
}

// A real row stops at 65534, because 65535 would be read back as no selection.
quint16 rowWord(int row)
{
    return row < 0 ? NoRow : quint16(std::min(row, 65534));
}

// Reads the items after the section tag until tag 0; a cut stream keeps what was read.
bool readSection(model::TaggedStream& stream, quint16 section, const std::function<bool(quint16 tag)>& item)
{
    stream.setPosition(0);
    // The size is tested first because this read stands outside the try block: an empty stream
    // gives false, not an exception.
    if (stream.size() < 2 || stream.ReadWord() != section)
        return false;
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag())
            if (!item(tag))
                stream.SkipValue();
    } catch (const model::StreamError&) {
        // Damaged after this point: what was read stands.
    }
    // Still true after damage, since the section matched; items that were not reached keep their
    // defaults in the caller's state.
    return true;
}

// Triggers store the level before the number, dependencies the number before the level. The member
// pointers given to readPlace must follow the same order, or the two values come back swapped.
void writePlace(model::TaggedStream& stream, quint16 captionTag, quint16 secondTag, quint16 thirdTag,
                const TreeNodePlace& place, bool levelFirst)
{
    stream.WriteStringItem(captionTag, place.caption);
    stream.WriteWordItem(secondTag, word(levelFirst ? place.level : place.data));
    stream.WriteWordItem(thirdTag, word(levelFirst ? place.data : place.level));
}

// Reads one of the three items of a place into `place`, creating it at the caption.
bool readPlace(model::TaggedStream& stream, quint16 tag, quint16 captionTag, std::optional<TreeNodePlace>& place,
               int TreeNodePlace::*second, int TreeNodePlace::*third)
{
    if (tag == captionTag) {
        // A caption starts a new place with level and data at 0, so it has to come before the two
        // numbers in the stream.
        place = TreeNodePlace{.caption = stream.ReadStringValue()};
        return true;
    }
    // The word is read even when no caption came before it, because returning true promises that
    // the value was consumed; it is then dropped.
    if (tag == captionTag + 10 || tag == captionTag + 20) {
        const int value = stream.ReadWordValue();
        if (place)
            (*place).*(tag == captionTag + 10 ? second : third) = value;
        return true;
    }
    return false;
}

} // namespace

void WriteFieldsFrameState(model::TaggedStream& stream, const FieldsFrameState& state)
{
    stream.clear();
    stream.WriteWord(FieldsFrameSection);
    stream.WriteWordItem(30010, word(state.descriptionHeight));
    stream.WriteWordItem(30020, word(state.topRow));
    // Only the selection can be stored as none; a negative top row simply becomes 0.
    stream.WriteWordItem(30030, rowWord(state.selectedRow));
    stream.WriteWord(0);
}

std::optional<FieldsFrameState> ReadFieldsFrameState(model::TaggedStream& stream)
{
    FieldsFrameState state;
    const bool found = readSection(stream, FieldsFrameSection, [&](quint16 tag) {
        // Unknown tags are turned away before the read below, since readSection can skip a value
        // only while it is unread.
        if (tag != 30010 && tag != 30020 && tag != 30030)
            return false;
        const quint16 value = stream.ReadWordValue();
        if (tag == 30010)
            state.descriptionHeight = value;
        else if (tag == 30020)
            state.topRow = value;
        else
            state.selectedRow = value == NoRow ? -1 : int(value);
        return true;
    });
    return found ? std::optional(state) : std::nullopt;
}

void WriteTriggersFrameState(model::TaggedStream& stream, const TriggersFrameState& state)
{
    stream.clear();
    stream.WriteWord(TriggersFrameSection);
    stream.WriteWordItem(34010, word(state.focus));
    // An absent place writes no item, so it is read back as an empty optional and not as a place
    // with an empty caption.
    if (state.top)
        writePlace(stream, 34020, 34030, 34040, *state.top, true);
    if (state.selected)
        writePlace(stream, 34050, 34060, 34070, *state.selected, true);
    // The six flags take tags 34080 to 34130 in steps of 10, which ends below the panel height's
    // 34200.
    for (int i = 0; i < 6; ++i)
        stream.WriteWordItem(quint16(34080 + 10 * i), state.expanded[i] ? 1 : 0);
    if (state.panelHeight)
        stream.WriteWordItem(34200, word(*state.panelHeight));
    stream.WriteWord(0);
}

std::optional<TriggersFrameState> ReadTriggersFrameState(model::TaggedStream& stream)
{
    TriggersFrameState state;
    const bool found = readSection(stream, TriggersFrameSection, [&](quint16 tag) {
        if (readPlace(stream, tag, 34020, state.top, &TreeNodePlace::level, &TreeNodePlace::data)
            || readPlace(stream, tag, 34050, state.selected, &TreeNodePlace::level, &TreeNodePlace::data))
            return true;
        if (tag == 34010) {
            state.focus = stream.ReadWordValue();
        } else if (tag >= 34080 && tag <= 34130 && tag % 10 == 0) {
            // Tag 34110 gives (34110 - 34080) / 10 = 3, the fourth flag.
            state.expanded[(tag - 34080) / 10] = stream.ReadWordValue() != 0;
        } else if (tag == 34200) {
            state.panelHeight = stream.ReadWordValue();
        } else {
            return false;
        }
        return true;
    });
    return found ? std::optional(state) : std::nullopt;
}

namespace {

struct DependenceTreeTags {
    quint16 firstFlag; // four consecutive groups
    quint16 exceptionsFlag;
    quint16 top;      // caption, image, level
    quint16 selected; // caption, image, level
};

// The two sets must not overlap, as the first tree is offered each tag first. Its flags run from
// 33040 to 33070 and the second tree's from 33080 to 33110, so there is no room for a fifth flag
// in the run and Exceptions has a tag of its own.
constexpr DependenceTreeTags FirstTreeTags{33040, 33030, 33150, 33210};
constexpr DependenceTreeTags SecondTreeTags{33080, 33130, 33180, 33240};

void writeTree(model::TaggedStream& stream, const DependenceTreeState& tree, const DependenceTreeTags& tags)
{
    for (int i = 0; i < 4; ++i)
        stream.WriteWordItem(quint16(tags.firstFlag + 10 * i), tree.expanded[i] ? 1 : 0);
    stream.WriteWordItem(tags.exceptionsFlag, tree.expanded[4] ? 1 : 0);
    if (tree.top)
        writePlace(stream, tags.top, tags.top + 10, tags.top + 20, *tree.top, false);
    if (tree.selected)
        writePlace(stream, tags.selected, tags.selected + 10, tags.selected + 20, *tree.selected, false);
}

bool readTree(model::TaggedStream& stream, quint16 tag, DependenceTreeState& tree, const DependenceTreeTags& tags)
{
    if (readPlace(stream, tag, tags.top, tree.top, &TreeNodePlace::data, &TreeNodePlace::level)
        || readPlace(stream, tag, tags.selected, tree.selected, &TreeNodePlace::data, &TreeNodePlace::level))
        return true;
    // The upper bound is exclusive: for the first tree 33080 is refused here and goes on to the
    // second tree.
    if (tag >= tags.firstFlag && tag < tags.firstFlag + 40 && tag % 10 == 0) {
        tree.expanded[(tag - tags.firstFlag) / 10] = stream.ReadWordValue() != 0;
        return true;
    }
    if (tag == tags.exceptionsFlag) {
        tree.expanded[4] = stream.ReadWordValue() != 0;
        return true;
    }
    return false;
}

} // namespace

void WriteDependenceFrameState(model::TaggedStream& stream, const DependenceFrameState& state, DependenceMode mode)
{
    stream.clear();
    stream.WriteWord(DependenceFrameSection);
    stream.WriteWordItem(33010, word(state.focus));
    // DependentsOnly and Both write the first tree, DependsOnOnly and Both the second. The reader
    // needs no mode: a tree that was not written comes back collapsed and without places.
    if (mode != DependenceMode::DependsOnOnly)
        writeTree(stream, state.first, FirstTreeTags);
    if (mode != DependenceMode::DependentsOnly)
        writeTree(stream, state.second, SecondTreeTags);
    if (state.activeTree)
        stream.WriteWordItem(33020, word(*state.activeTree));
    // The width divides two trees, so it is stored only when both are shown; otherwise it is read
    // back as 0.
    if (mode == DependenceMode::Both)
        stream.WriteWordItem(33120, word(state.firstWidth));
    stream.WriteWordItem(33140, word(state.definitionHeight));
    stream.WriteWord(0);
}

std::optional<DependenceFrameState> ReadDependenceFrameState(model::TaggedStream& stream)
{
    DependenceFrameState state;
    const bool found = readSection(stream, DependenceFrameSection, [&](quint16 tag) {
        // The trees are tried before the switch, so a tag of the frame itself must stay outside
        // both tree sets.
        if (readTree(stream, tag, state.first, FirstTreeTags) || readTree(stream, tag, state.second, SecondTreeTags))
            return true;
        switch (tag) {
        case 33010:
            state.focus = stream.ReadWordValue();
            return true;
        case 33020:
            state.activeTree = stream.ReadWordValue();
            return true;
        case 33120:
            state.firstWidth = stream.ReadWordValue();
            return true;
        case 33140:
            state.definitionHeight = stream.ReadWordValue();
            return true;
        default:
            return false;
        }
    });
    return found ? std::optional(state) : std::nullopt;
}

} // namespace editors
