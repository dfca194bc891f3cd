#pragma once
// Reading a script file for an editor or a run: UTF-8 when its bytes are UTF-8; otherwise the
// character set its SET NAMES names, or the set chosen for the file before, or the set the user
// chooses now in "Script Character Set" (remembered for the file). Bytes the set cannot read are
// never taken without a word: the user is told where they are. UI thread only.
#include <QString>
#include <optional>

class QWidget;

namespace sql {

struct ScriptFileCheck;

// The set to read a checked file in; none when the user cancelled the choice.
std::optional<QString> ChooseScriptFileCharset(QWidget* parent, const QString& path, const ScriptFileCheck& check);

// Tells the user that the file holds bytes the set cannot read, from the line named on.
void WarnOfUnreadableScriptBytes(const QString& path, const QString& charset, qint64 line);

struct ScriptFileContents {
    QString text;
    QString charset;
};
// The file's text in its set; none when the file cannot be read (the reason in `error`) or the
// user cancelled (`error` empty).
std::optional<ScriptFileContents> ReadScriptFile(QWidget* parent, const QString& path, QString* error);

} // namespace sql
