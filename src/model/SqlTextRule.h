#pragma once
// The one rule for putting outside text into SQL. A name goes through quoteIdentifier: bare when
// the options allow it, otherwise between double quotes with every inner double quote doubled.
// A value goes through quoteLiteral: between single quotes with every inner single quote doubled.
// The options carry everything the rule depends on; the rule keeps no state of its own.
#include <QSet>
#include <QString>
#include <QStringList>

namespace model {

enum class QuotePolicy {
    WhenNeeded, // bare when the name stands unchanged without quotes
    Always,
};

struct IdentifierOptions {
    // Dialects 1 and 2 know no quoted names: there a name is written bare or refused.
    int dialect = 3;
    // Upper-case words that never stand bare (compared without regard to case).
    QSet<QString> reservedWords;
    QuotePolicy policy = QuotePolicy::WhenNeeded;
    // Dialect 3: the characters besides A to Z a bare name may hold, and whether it must start
    // with a letter. A narrower set quotes more names, which is always safe.
    QString bareCharacters = QStringLiteral("$_");
    bool letterFirst = true;
};

// Dialect 3: the name bare or double-quoted as the options say; the empty name stays empty
// unless the policy is Always. Dialects 1 and 2: the name when the server reads it back
// unchanged (upper-case letters, digits, "_" and "$", starting with a letter, not one of
// Firebird 3's reserved words, whatever the options' list says), otherwise a MetadataError.
QString quoteIdentifier(const QString& name, const IdentifierOptions& options);
bool identifierNeedsQuotes(const QString& name, const IdentifierOptions& options);

QString quoteLiteral(const QString& text);

// Outside SQL text (a check, a default, a computed column, a query, a stored source, which keeps
// the comments typed after it) with what the generated statement puts after it. Text that ends
// inside a line comment ("--" outside literals, quoted names and block comments) would swallow
// what follows, so then that starts on a line of its own.
QString followedBy(const QString& text, const QString& after, const QString& lineBreak = QStringLiteral("\r\n"));
// "(" + text + ")", the closing parenthesis placed as followedBy places it.
QString parenthesized(const QString& text, const QString& lineBreak = QStringLiteral("\r\n"));
// The text as it is when one pair of parentheses already holds all of it, else parenthesized:
// a COMPUTED BY typed as "(A + B)" stays so, "(A) + (B)" gets its own pair.
QString parenthesizedOnce(const QString& text, const QString& lineBreak = QStringLiteral("\r\n"));

// Outside SQL text on as few lines as it reads the same on: runs of blanks and line breaks
// become one blank, except inside literals, quoted names and block comments, and the line
// break that ends a line comment stays; no blank at either end.
QString collapsedBlanks(const QString& text);

// SQL text with its CR LF line breaks as line feeds, as the editors keep them, and the same text
// cut into lines at its CR LF breaks. Inside literals and quoted names every character stays:
// there a CR LF is part of the value or the name, and an unchanged text compiled again must
// give back the same.
QString lineFeedBreaks(const QString& text);
QStringList linesOutsideQuotes(const QString& text);

// The characters besides A to Z that a name read back unchanged without quotes may hold.
QString serverBareCharacters();

} // namespace model
