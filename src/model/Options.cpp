/*
 * Writes the program options to a tagged stream and reads them back. Simple values go through the
 * OptionFields table, which ties each tag to a member of Options; the three format histories and
 * the editor colours have their own writers and readers, since one tag there covers many values.
 * SaveOptions writes in table order and ends with a zero tag; LoadOptions goes by whatever tag
 * comes next until it meets that zero. The rest supplies defaults and the one shared Options
 * object.
 */
#include "Options.h"

#include "TaggedField.h"

#include <array>

namespace model {

namespace {

// This tag and the next have no row in OptionFields; SaveOptions and LoadOptions handle them by
// name.
constexpr quint16 FormatHistoriesTag = 2510;
constexpr quint16 ColorSchemeTag = 6000;

using Field = TaggedField<Options>;
using K = FieldKind;
using O = Options;

// Every stored option in the order in which the section is written. Tag 3100 stands twice
// (once as a word, once as a boolean): older readers keep the second.
const Field OptionFields[] = {
    {1100, K::String, &O::SystemFontName},
    {1200, K::Word, &O::SystemFontSize},
    {1500, K::WordFlag, &O::FriendlyDatabaseNames},
    {1600, K::WordFlag, &O::ReservedOption1600},
    {1800, K::WordFlag, &O::SoundsEnabled},
    {1900, K::WordFlag, &O::RestrictWindowCount},
    {2010, K::Boolean, &O::ShowProcedureHeader},
    {2011, K::Word, &O::TemplateCase},
    {2000, K::Word, &O::MaxOpenWindows},
    {1001, K::Boolean, &O::ToolbarCreatesNew},
    {62260, K::Integer, &O::RecentWindowsCount},
    {62261, K::Boolean, &O::SeparateSystemObjects},

    {5110, K::Boolean, &O::EditorAutoIndent},
    {5120, K::Boolean, &O::EditorInsertMode},
    {5130, K::Boolean, &O::EditorSyntaxHighlight},
    {5140, K::Boolean, &O::EditorFindTextAtCursor},
    {5150, K::Boolean, &O::EditorShowHyperlinks},
    {5100, K::Word, &O::EditorUndoLimit},
    {5000, K::Word, &O::EditorTabStops},
    {5160, K::Boolean, &O::EditorRightMarginVisible},
    {5170, K::Boolean, &O::EditorGutterVisible},
    {5180, K::Word, &O::EditorRightMargin},
    {5190, K::Word, &O::EditorGutterWidth},
    {5191, K::Boolean, &O::EditorShowLineNumbers},
    {1300, K::String, &O::EditorFontName},
    {1400, K::Word, &O::EditorFontSize},
    {5200, K::Boolean, &O::CodeCompletion},
    {5210, K::Boolean, &O::CodeParameters},
    {5220, K::Word, &O::CodeCase},
    {5230, K::Word, &O::CodeInsightDelay},
    {5240, K::Word, &O::TypewritingDelay},
    {5250, K::Boolean, &O::UseKeyboardTemplates},
    {5260, K::Boolean, &O::EmulateTypewriting},

    {2100, K::String, &O::IntegerDisplayFormat},
    {2200, K::String, &O::FloatDisplayFormat},
    {2300, K::String, &O::DateTimeDisplayFormat},
    {2400, K::String, &O::DateDisplayFormat},
    {2500, K::String, &O::TimeDisplayFormat},
    // The format histories (2510) are written here.
    {2600, K::Word, &O::StringFieldWidth},
    {2700, K::Boolean, &O::FitGridColumns},
    {3000, K::WordFlag, &O::AliveLabels},
    {3100, K::WordFlag, &O::Labels3D},
    {3200, K::Colour, &O::LabelLightColor},
    {3300, K::Colour, &O::LabelShadowColor},
    {3400, K::Colour, &O::AliveLabelColor},
    {3100, K::Boolean, &O::Labels3D},
    {3500, K::Boolean, &O::BevelLabels},
    {3600, K::Boolean, &O::BoldLabels},
    {4000, K::Boolean, &O::ReservedOption4000},
    {7000, K::Boolean, &O::ConfirmEditorExit},
    {7100, K::Boolean, &O::ConfirmObjectSave},
    {7200, K::Boolean, &O::ConfirmProgramExit},
    {7300, K::Boolean, &O::ConfirmObjectDrop},
    {7400, K::Boolean, &O::ConfirmCompileSuccess},

    {8100, K::Boolean, &O::ShowObjectDescriptions},
    {8110, K::Boolean, &O::ShowServers},
    {8200, K::Boolean, &O::SubstituteConstraintsInPlan},
    {8210, K::Boolean, &O::ExecuteSelectionSeparately},
    {8300, K::Boolean, &O::ShowQueryPlan},
    {8400, K::Boolean, &O::ReservedOption8400},
    {8601, K::Boolean, &O::DescriptionWordWrap},
    {14010, K::Boolean, &O::AutoShowObjectExplorer},
    {14011, K::Boolean, &O::TabFollowsObjectExplorer},
    {14012, K::Boolean, &O::AutoExpandDependencies},
    {8610, K::Boolean, &O::ProcedureOpensEditTab},
    {8611, K::Boolean, &O::TableOpensFieldsTab},
    {8612, K::Boolean, &O::ShowGeneratorValues},
    {8613, K::Boolean, &O::ShowExceptionTexts},
    {11000, K::Boolean, &O::UseSQLMacros},
    {12000, K::Word, &O::ReservedOption12000},
    {12500, K::Boolean, &O::PlaceChildWindows},
    {62100, K::Word, &O::ZoomMode},
    {13000, K::Boolean, &O::ReservedOption13000},
    {13500, K::Boolean, &O::FetchAll},
    {14000, K::Boolean, &O::StripyGrids},

    {62010, K::Boolean, &O::MonitorConnect},
    {62011, K::Boolean, &O::MonitorDisconnect},
    {62012, K::Boolean, &O::MonitorTransactionStart},
    {62013, K::Boolean, &O::MonitorCommit},
    {62014, K::Boolean, &O::MonitorCommitRetaining},
    {62015, K::Boolean, &O::MonitorRollback},
    {62016, K::Boolean, &O::MonitorRollbackRetaining},
    {62017, K::Boolean, &O::MonitorPrepare},
    {62018, K::Boolean, &O::MonitorExecute},
    {62019, K::Boolean, &O::MonitorFetch},
    {62020, K::Boolean, &O::MonitorShowTime},
    {62021, K::Boolean, &O::MonitorShowType},
    {14500, K::Boolean, &O::AbortScriptOnError},
    {14501, K::Boolean, &O::RollbackOnAbort},
    {17000, K::Colour, &O::SelectionForeground},
    {17010, K::Colour, &O::SelectionBackground},
    {18000, K::Colour, &O::GridColor},
    {18010, K::Colour, &O::GridRowColor},
    {18020, K::Colour, &O::GridStripeColor},
    {19000, K::String, &O::DataTPB},
    {19010, K::String, &O::MetadataTPB},
    {19014, K::Word, &O::MetadataTransactionKind},
    {19013, K::Word, &O::DataTransactionKind},
    {19011, K::Boolean, &O::AutoGrant},
    {19012, K::Boolean, &O::RecompileDependencies},

    {61000, K::String, &O::SelectProcedureName},
    {61001, K::String, &O::InsertProcedureName},
    {61002, K::String, &O::UpdateProcedureName},
    {61003, K::String, &O::DeleteProcedureName},
    {61100, K::String, &O::BeforeInsertTriggerName},
    {61101, K::String, &O::AfterInsertTriggerName},
    {61102, K::String, &O::BeforeUpdateTriggerName},
    {61103, K::String, &O::AfterUpdateTriggerName},
    {61104, K::String, &O::BeforeDeleteTriggerName},
    {61105, K::String, &O::AfterDeleteTriggerName},
    {61200, K::String, &O::IndexName},
    {61201, K::String, &O::PrimaryKeyName},
    {61205, K::String, &O::ForeignKeyName},
    {61202, K::String, &O::CheckName},
    {61203, K::String, &O::AutoIncTriggerName},
    {61204, K::String, &O::AutoIncGeneratorName},
    {61209, K::String, &O::AutoIncProcedureName},
    {61210, K::String, &O::AutoIncTriggerBody},
    {61211, K::String, &O::AutoIncProcedureBody},
    {61206, K::String, &O::NewTriggerBody},
    {61212, K::String, &O::NewProcedureText},
    {61207, K::String, &O::NewProcedureBody},
    {61208, K::String, &O::NewViewText},

    {61300, K::Colour, &O::NullColor},
    {61301, K::String, &O::NullText},

    {61400, K::String, &O::HomePageAddress},
    {61401, K::String, &O::BugReportAddress},
};

// The three format histories in their stored order.
template <class OptionsType>
auto histories(OptionsType& options)
{
    // Being a template, this yields pointers to const lists for the writer and to mutable ones for
    // the reader, so both go through the lists in the same order. The stream does not name the
    // lists: changing the order here would load stored entries into the wrong history.
    return std::array{&options.IntegerFormatHistory, &options.FloatFormatHistory,
                      &options.DateTimeFormatHistory};
}

void writeHistories(const Options& options, TaggedStream& stream)
{
    stream.WriteWord(FormatHistoriesTag);
    for (const QStringList* list : histories(options)) {
        // The count is stored in one word. Without this check 65536 entries would be written as 0,
        // and the reader would take the first string for the next tag. The tag is already in the
        // stream when this throws; SaveOptions clears it.
        if (list->size() > 0xFFFF)
            throw StreamError("a format history of more than 65535 entries cannot be stored");
        stream.WriteWord(static_cast<quint16>(list->size()));
        for (const QString& entry : *list)
            stream.WriteStreamString(entry);
    }
}

void readHistories(Options& options, TaggedStream& stream)
{
    // The tag has already been consumed by LoadOptions. Entries are appended, so whatever a list
    // holds beforehand stays in front of them.
    for (QStringList* list : histories(options)) {
        const quint16 count = stream.ReadCount(2); // each entry holds at least its length
        for (int i = 0; i < count; ++i)
            list->append(stream.ReadStreamString());
    }
}

void writeColorScheme(const Options& options, TaggedStream& stream)
{
    stream.WriteWord(ColorSchemeTag);
    // The last index is stored, not the count: ten elements give 9, and readColorScheme adds the
    // one back.
    stream.WriteWord(EditorElementCount - 1);
    for (const TEditorElementStyle& style : options.EditorColors) {
        stream.WriteStreamString(ColorToText(style.foreground));
        stream.WriteStreamString(ColorToText(style.background));
        stream.WriteWord(FontStylesToWord(style.styles));
        stream.WriteWord(style.useDefaultForeground ? 1 : 0);
        stream.WriteWord(style.useDefaultBackground ? 1 : 0);
    }
}

// Entries beyond the ten known elements are read to keep the stream in step, then dropped.
void readColorScheme(Options& options, TaggedStream& stream)
{
    // Held as an int, so adding one to the largest word gives 65536 instead of wrapping to 0.
    const int lastIndex = stream.ReadWord();
    // Two text lengths and three words at the least per entry.
    stream.RequireEntries(lastIndex + 1, 10);
    // The reads must follow the order of writeColorScheme exactly, as the values within an entry
    // carry no tags.
    for (int i = 0; i <= lastIndex; ++i) {
        TEditorElementStyle style;
        style.foreground = TextToColor(stream.ReadStreamString());
        style.background = TextToColor(stream.ReadStreamString());
        style.styles = WordToFontStyles(static_cast<quint16>(stream.ReadSmallInt()));
        // Only the low byte decides, so 0x0100 reads as false and 0x0001 as true.
        style.useDefaultForeground = (stream.ReadSmallInt() & 0xFF) != 0;
        style.useDefaultBackground = (stream.ReadSmallInt() & 0xFF) != 0;
        // The default colours and the selection carry no style of their own.
        if (i == int(EditorElement::Default) || i == int(EditorElement::SelectedText)) {
            // This comes after all five reads, so the stream has moved past the entry whatever is
            // discarded here. The two colours are kept.
            style.styles = {};
            style.useDefaultForeground = false;
            style.useDefaultBackground = false;
        }
        // The bound keeps a longer stored scheme from writing past the array. A shorter one leaves
        // the remaining elements as they were.
        if (i < EditorElementCount)
            options.EditorColors[static_cast<size_t>(i)] = style;
    }
}

} // namespace

quint16 FontStylesToWord(FontStyles styles)
{
    // Each style has its own bit, so bold and underline together give 1 + 4 = 5. WordToFontStyles
    // must use the same bits, because the word is what gets stored.
    return quint16((styles.bold ? 1 : 0) | (styles.italic ? 2 : 0) | (styles.underline ? 4 : 0)
                   | (styles.strikeOut ? 8 : 0));
}

FontStyles WordToFontStyles(quint16 bits)
{
    // Bits above the lowest four are ignored. The braces fill the styles by position: bold,
    // italic, underline, strikeout.
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

QString Options::DefaultTPB()
{
    // One transaction parameter per line, separated by CR LF: read committed, reading the latest
    // committed record version, and reporting a lock conflict at once instead of waiting.
    return QStringLiteral("isc_tpb_read_committed\r\nisc_tpb_rec_version\r\nisc_tpb_nowait");
}

ColorScheme Options::DefaultColorScheme()
{
    const FontStyles none;
    const FontStyles bold{.bold = true};
    const FontStyles italic{.italic = true};
    const FontStyles underline{.underline = true};
    // The rows are placed by position, and readColorScheme addresses the same array by
    // EditorElement, so a new element needs its row at the matching place. The first and last rows
    // have no font style and both flags off, the state readColorScheme also forces on them.
    return {{
        {0x000000, 0xFFFFFF, none, false, false},     // Default
        {0xFF0000, 0xFFFFFF, italic, false, true},    // Comment
        {0x000000, 0xFFFF00, none, false, false},     // String
        {0x000000, 0xFFFFFF, bold, true, true},       // SQL Keyword
        {0x000000, 0xFFFFFF, none, true, true},       // Number
        {0x008000, 0xFFFFFF, underline, false, true}, // Link
        {0x00FFFF, 0x0000FF, none, false, false},     // Wrong Symbols
        {0x000000, 0xFFFFFF, none, true, true},       // Identifier
        {0x000000, 0xFFFFFF, bold, true, true},       // Symbol
        {0xFFFFFF, 0x8000000D, none, false, false},   // Selected Text
    }};
}

Options& GlobalOptions()
{
    // Created on the first call and shared from then on: a change made through the returned
    // reference is seen by every other caller.
    static Options options;
    return options;
}

void SetDefaultOptions(Options& options)
{
    // The histories and the editor colours survive the reset. They must be carried into the fresh
    // object before the last assignment, which overwrites everything in options. The colours have
    // a reset of their own in SetDefaultColorScheme.
    Options defaults;
    defaults.IntegerFormatHistory = std::move(options.IntegerFormatHistory);
    defaults.FloatFormatHistory = std::move(options.FloatFormatHistory);
    defaults.DateTimeFormatHistory = std::move(options.DateTimeFormatHistory);
    defaults.EditorColors = options.EditorColors;
    options = std::move(defaults);
}

void SetDefaultColorScheme(Options& options)
{
    options.EditorColors = Options::DefaultColorScheme();
}

void SaveOptions(const Options& options, TaggedStream& stream)
{
    // Anything the stream held before is dropped, so it ends up with exactly one section.
    stream.clear();
    try {
        for (const Field& field : OptionFields) {
            WriteTaggedField(stream, options, field);
            // The histories have no row, so their place in the stored order is fixed by the field
            // they follow. Removing or retagging row 2500 would silently stop them from being
            // written.
            if (field.tag == 2500)
                writeHistories(options, stream);
        }
        writeColorScheme(options, stream);
        // The zero ends the loop in LoadOptions, so no option may ever use 0 as its tag.
        stream.WriteWord(0);
    } catch (const StreamError&) {
        // A failed save leaves an empty stream instead of half a section, and the caller still
        // gets the error. LoadOptions treats an empty stream as nothing to load.
        stream.clear();
        throw;
    }
}

QByteArray SaveOptions(const Options& options)
{
    TaggedStream stream;
    SaveOptions(options, stream);
    return stream.data();
}

void LoadOptions(Options& options, TaggedStream& stream)
{
    // With nothing stored, the options keep the values they came with.
    if (stream.isEmpty())
        return;
    // Reading starts at the beginning wherever the position stands, for instance at the end after
    // a save.
    stream.setPosition(0);
    // Options whose tag does not occur keep their current value, so the caller decides the
    // defaults by what it passes in.
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
        // The two compound tags are tested before the table. A tag known to neither has its value
        // skipped, which brings the stream to the next tag and lets a section with unknown options
        // still load.
        if (tag == FormatHistoriesTag)
            readHistories(options, stream);
        else if (tag == ColorSchemeTag)
            readColorScheme(options, stream);
        else if (const Field* field = FindTaggedField<Options>(OptionFields, tag))
            ReadTaggedField(stream, options, *field);
        else
            stream.SkipValue();
    }
}

void LoadOptions(Options& options, const QByteArray& section)
{
    TaggedStream stream(section);
    LoadOptions(options, stream);
}

void AddUniqueText(QStringList& list, const QString& text)
{
    // Trimming serves only the test for blank text; the text is stored as given. "a" and " a"
    // therefore count as different entries, as do "a" and "A", because contains compares
    // case-sensitively by default. A repeated text keeps its old place in the list.
    if (!text.trimmed().isEmpty() && !list.contains(text))
        list.append(text);
}

} // namespace model
