#pragma once
// The rules of the metadata search: which catalogue source each searched kind is read from, how
// the find text and its options become a pattern, and where a source holds it. Plain functions
// and values, no database handle; the background search and the results window share them.
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace tools {

// The kinds whose sources are searched, in the order they are searched.
enum class SearchKind { View, Procedure, Trigger };

inline constexpr SearchKind SearchKinds[] = {SearchKind::View, SearchKind::Procedure, SearchKind::Trigger};

struct SearchOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
    bool regularExpression = false;
    // The kinds searched (the find dialog's " Search In " group); all three unless told.
    bool views = true;
    bool procedures = true;
    bool triggers = true;
};

// Whether the options search the kind's sources.
bool IsSearched(const SearchOptions& options, SearchKind kind);

struct SearchHit {
    int database = 0; // its index in the list of databases searched
    SearchKind kind = SearchKind::View;
    QString name; // the stored name, trailing blanks removed
};

// The statement that lists the names and sources of one kind, ordered by name.
QString SourceQuery(SearchKind kind);
// The source of one object of the kind, its name bound as the one parameter.
QString ObjectSourceQuery(SearchKind kind);
// "Views", "Procedures", "Triggers": the captions of the result groups.
QString KindGroupCaption(SearchKind kind);
// "View", "Procedure", "Trigger": the word before a shown object's name.
QString KindWord(SearchKind kind);

// The find text as a pattern: taken as it stands with the regular-expression option, otherwise
// matched literally; case is ignored unless asked for; whole words put word boundaries around it.
// An invalid pattern answers isValid() false.
QRegularExpression BuildSearchPattern(const QString& findText, const SearchOptions& options);

// The 0-based positions of every match in the text, in order (an empty match is skipped).
QList<qsizetype> FindOccurrences(const QString& text, const QRegularExpression& pattern);

// The whole line that holds the position, trimmed.
QString OccurrenceLine(const QString& text, qsizetype position);

} // namespace tools
