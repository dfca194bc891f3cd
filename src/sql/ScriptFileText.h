#pragma once
// The character set of a script file. A file whose bytes read as UTF-8 is UTF-8; any other file
// is read in the set its SET NAMES names, or else in the set chosen for that file (remembered in
// the program's settings, by the file's path). Pure functions and the settings; the windows ask.
#include "kito/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace sql {

struct ScriptFileCheck {
    bool utf8 = true;
    // The first line UTF-8 cannot read (1-based); 0 when it reads the whole file.
    qint64 firstInvalidLine = 0;
    // The set of the script's first SET NAMES, upper-cased; empty without one.
    QString setNames;
    // For a file that is not UTF-8: the set its text most likely is; UTF8 for one that is UTF-8
    // up to a character its end cuts, else a single-byte set.
    QString likelySet;
};

ScriptFileCheck CheckScriptBytes(const QByteArray& bytes);
// The same over a file read in pieces.
kito::Result<ScriptFileCheck> CheckScriptFile(const QString& path);
// Whether the file can be opened for reading; the reason when it cannot.
kito::Result<> CheckScriptFileOpens(const QString& path);

// How far a long read or conversion has come, in bytes of a total; answering false stops it.
using ScriptFileProgress = std::function<bool(qint64 done, qint64 total)>;

struct ScriptFileBytes {
    QByteArray bytes;
    ScriptFileCheck check; // what CheckScriptBytes says of the bytes
};
// The whole file and its check, read piece by piece. Fails with the reason, or with an empty
// reason when `progress` stopped it.
kito::Result<ScriptFileBytes> ReadScriptFileBytes(const QString& path, const ScriptFileProgress& progress);

// The set a checked file is read in without asking: UTF8, or the set of its SET NAMES when the
// program can read that set, or the set remembered for the file; empty when the user must choose.
QString ScriptCharsetWithoutAsking(const ScriptFileCheck& check, const QString& remembered);

struct DecodedScript {
    QString text;
    // The first line holding bytes the set could not read, a character the end of the file cuts
    // among them; each such sequence shows as one U+FFFD, in every set. 0 for none.
    qint64 unreadableLine = 0;
};
DecodedScript DecodeScriptBytes(const QByteArray& bytes, const QString& charset);

struct Utf8Script {
    QByteArray utf8; // the text as UTF-8 bytes
    qint64 unreadableLine = 0; // as in DecodedScript
};
// A file's text in the set as UTF-8 bytes, made piece by piece: what DecodeScriptBytes(bytes,
// charset) gives, as UTF-8, the unreadable line the same. UTF-8 bytes read as UTF8 are taken as
// they are, without a leading byte order mark. Fails with an empty reason when `progress`
// stopped it.
kito::Result<Utf8Script> DecodeScriptBytesToUtf8(const ScriptFileBytes& file, const QString& charset,
                                                 const ScriptFileProgress& progress, qsizetype pieceSize = 1 << 20);
// The text in the set for writing it back; refused, naming the line, when the set cannot hold a
// character of it.
kito::Result<QByteArray> EncodeScriptText(const QString& text, const QString& charset);

// The sets a script file can be read in, UTF8 first.
QStringList ScriptCharsets();
// The set chosen for a file before; empty when none was.
QString RememberedScriptCharset(const QString& path);
void RememberScriptCharset(const QString& path, const QString& charset);

// The 1-based line of a 0-based offset of a text.
qint64 LineOfOffset(const QString& text, qsizetype offset);

} // namespace sql
