#pragma once
// The text rules of keyboard-template expansion: the word before the caret, the clipboard word,
// the column loops "~{...}" and the macros ("^", "#time", "#date", "#author", "##", "#"). The
// database is reached through the callbacks in TemplateContext, so the rules run without one.
// Pure functions; any thread.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace sql {

struct TemplateContext {
    // A name as the frame's database writes it (quoted in dialect 3 when it needs it).
    std::function<QString(const QString& name)> formatName;
    // The columns of a table, in order; empty for an unknown table.
    std::function<QStringList(const QString& table)> columnsOf;
    QDateTime now = QDateTime::currentDateTime();
    QString author;
    // The option "Case of Templates": 0 as is, 1 upper, 2 lower, 3 first character upper.
    int templateCase = 0;
};

// The start (index into `line`) of the template word that ends at `line`'s end: after the
// last blank, ":", "^", "[", "]", CR, LF or TAB.
qsizetype TemplateWordStart(const QString& line);
// The clipboard text up to its first word delimiter outside double quotes, without a leading
// and a trailing double quote.
QString ClipboardWord(const QString& clipboard);
// Removes a leading and a trailing double quote; with keepTrailingDot, a text longer than one
// character that ends with "." also loses a double quote just before that dot.
QString StripQuotes(const QString& text, bool keepTrailingDot);
// The macro step, each marker replaced once and the inserted text not searched again.
QString ExpandTemplateMacros(const QString& text, const QString& word, const TemplateContext& context);
// The whole expansion of a template's text: case option, trailing line breaks removed, the
// caret mark "|" appended when missing, column loops and macros; trailing line breaks removed
// again. The indent of continuation lines is the caller's.
QString ExpandTemplate(const QString& templateText, const QString& clipboardWord, const TemplateContext& context);
// Puts `indent` in front of every line after the first.
QString IndentFollowingLines(const QString& text, const QString& indent);

} // namespace sql
