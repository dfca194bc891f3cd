#pragma once
// What the program shows and offers for each object kind, in one table: the words the explorer,
// the project tree, the menus and the extracted scripts use, the explorer image, the explorer's
// group order, the word COMMENT ON names the kind by and the kind's entry in the printed reports. objectKindInfo answers every kind, so a kind added to
// ObjectKind is a compile error in its table until it has an entry.
#include "model/ObjectKind.h"
#include "model/PrintKind.h"

#include <QString>
#include <optional>
#include <span>

namespace model {

struct ObjectKindInfo {
    // The word of menus and the project tree ("Table", "UDF", "Field"); empty for None.
    QString singular;
    // The caption of the kind's explorer group, of its part of an extracted script and of its
    // group in the script window's outline ("Tables", "UDFs", "Indices"); empty when none has one.
    QString plural;
    // The plural spelled out, where the plural is an abbreviation ("External Functions" for
    // "UDFs"): the object picker's caption. The plural otherwise.
    QString spelledOutPlural;
    // The caption of the extraction wizard's object list ("Stored Procedures", "User Defined
    // Functions"); the plural otherwise.
    QString extractCaption;
    // The caption of the kind's part in the script comparison's progress ("Indicies" for
    // indices, "Foreign Keys" for constraints); the plural otherwise.
    QString comparisonCaption;
    // The caption of the kind's folder under the explorer's "System objects" node (the
    // "Trigggers" spelling users know); the plural otherwise.
    QString systemFolderCaption;
    // The explorer image of the kind.
    std::optional<int> image;
    // The word COMMENT ON names an object of the kind by ("TABLE", "SEQUENCE"); empty when the
    // kind takes no description.
    QString commentWord;
    // The kind's "Printing options" report; nothing when the kind has no report of its own.
    std::optional<PrintKind> printKind;
};

const ObjectKindInfo& objectKindInfo(ObjectKind kind);

// The object kind a report lists.
ObjectKind kindOfPrintKind(PrintKind kind);

// The kinds with a group under a connected database, in the explorer's order.
std::span<const ObjectKind> explorerGroupKinds();

} // namespace model
