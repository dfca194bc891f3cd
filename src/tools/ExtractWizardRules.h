#pragma once
// The rules of the extract-metadata wizard that need no window: the object kinds it offers,
// its step list and pages, when Extract is enabled, the selection of (name, kind) values, the
// highlighted row after a move, and how the wizard's choices configure the extractor.
#include "model/ExtractOptions.h"
#include "model/ObjectCodes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace model {
class TpFIBExtract;
}

namespace tools {

// A kind of the "&Objects" combo: its selection code (the explorer image of its type), the
// combo text, the word of the list captions and the name cache type.
struct ExtractKind {
    int code;
    QString comboText;
    QString word;
    model::TjxObjectType type;
};

// Domains, Tables, Views, Stored Procedures, Triggers, Generators, Exceptions, User Defined
// Functions, Roles, Packages, in combo order.
const QList<ExtractKind>& ExtractKinds();
// The kind of a code; null for a code no kind has.
const ExtractKind* ExtractKindOf(int code);
inline constexpr int TablesKind = 2;

// The word of an extractor section for the first progress label ("Extracting " + word + "...").
QString ExtractSectionWord(model::TExtractObject section);

QStringList ExtractSteps(bool metadata, bool data);
enum class ExtractPage { ExtractType, MetaObjects, DataTables, ExtractOptions };
ExtractPage PageOfStep(int step, bool metadata, bool data);

// What the Extract action's enabling reads.
struct ExtractEnabling {
    bool metadata = true;
    bool data = false;
    bool extractAll = false;
    bool includePrivileges = false;
    bool saveToFile = true;
    QString fileName;
    int chosenObjects = 0;
    int chosenDataTables = 0;
};
// A file name is required whenever a file is written; then something must be chosen (or
// everything, or the privileges). Chosen objects count only with "Extract &Metadata", chosen
// data tables only with "Extract &Data".
bool ExtractEnabled(const ExtractEnabling& state);

struct TSelectedObject {
    QString name;
    int kind = 0;
    bool operator==(const TSelectedObject&) const = default;
};

// The chosen objects, in the order they were chosen, across kinds.
class ObjectSelection {
public:
    void add(const TSelectedObject& object);
    bool remove(const TSelectedObject& object);
    void clear() { m_objects.clear(); }
    bool IsSelected(const QString& name, int kind) const;
    QStringList GetSelectedNames(int kind) const;
    const QList<TSelectedObject>& objects() const { return m_objects; }
    int count() const { return int(m_objects.size()); }

private:
    QList<TSelectedObject> m_objects;
};

// The row highlighted after a move: the one now at the top-most moved row; else, when not all
// were moved, the last row; -1 when the list is empty.
int HighlightAfterMove(int topMovedRow, int remainingRows, bool all);

// The wizard's choices for one run.
struct ExtractChoices {
    bool metadata = true;
    bool data = false;
    bool extractAll = false;
    bool createDatabase = true;
    bool includePassword = false;
    bool dropStatements = false;
    bool setGenerators = true;
    bool descriptions = false;
    bool privileges = false;
    int commitAfter = 500;
    ObjectSelection objects;
    QStringList dataTables;
};

// The options as the wizard sends them: drop statements leave out generator values and
// descriptions; data only while "Extract &Data" is checked.
model::TExtractOptions ExtractOptionsOf(const ExtractChoices& choices);
// Options, grant options, commit interval and object lists of the extractor (lists emptied
// first). "Extract &all" selects every object of the database (a catalogue read).
void ConfigureExtractor(model::TpFIBExtract& extractor, const ExtractChoices& choices);

} // namespace tools
