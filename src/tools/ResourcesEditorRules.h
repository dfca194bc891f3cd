#pragma once
// The rules of the UI-text editor that need no window: the font character sets offered, and
// the language archive (.lna) that exchanges texts: records {u32 number, u32 row value, u32
// length, text} to the end of the file. Reading checks every length against the data and
// keeps the records read before a damaged one. Pure functions.
#include "shell/MessageFile.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace tools {

struct FontCharset {
    const char* name;
    quint8 value;
};
// The character sets in the order the combo offers them, ANSI first.
const std::vector<FontCharset>& ResourcesCharsets();
// The position of a stored value in that list, or -1.
int CharsetIndex(int value);
// The text codec of a character set's Windows code page ("windows-1251" for RUSSIAN).
QByteArray CharsetCodec(int value);

// The messages as the program shows them: a message whose text is blank, or which the file does
// not reach, has the program's own text for its number (`builtIn`, by number).
std::vector<shell::MessageFile::Message> WithBuiltInTexts(std::vector<shell::MessageFile::Message> messages,
                                                          const std::map<int, QString>& builtIn);

// Only messages whose trimmed text is not empty, trimmed, in message order; texts in UTF-8.
QByteArray WriteLanguageArchive(const std::vector<shell::MessageFile::Message>& messages);

struct ArchiveRecord {
    quint32 number = 0;
    shell::MessageFile::Message message;
};
struct ArchiveContents {
    std::vector<ArchiveRecord> records;
    QString error; // why reading stopped early; empty when the whole file was read
};
// A text that is not valid UTF-8 is decoded with the code page of the given character set.
ArchiveContents ReadLanguageArchive(const QByteArray& bytes, int charset);
// Sets the text and row value of every message that the archive names and the list holds;
// the numbers of the other records go to `skipped` when given. Answers how many messages it set.
int ApplyLanguageArchive(std::vector<shell::MessageFile::Message>& messages, const std::vector<ArchiveRecord>& records,
                         std::vector<quint32>* skipped = nullptr);
// What an import says of the records it could not place: how many, and their numbers (the
// first ten); empty when there are none.
QString SkippedArchiveText(const std::vector<quint32>& skipped);

} // namespace tools
