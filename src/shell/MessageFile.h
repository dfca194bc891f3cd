#pragma once
// The UI-text message file "Orvandale.lng": texts by message number that replace the built-in
// English captions. Every lookup stays inside the bytes read from the file; a missing, short
// or damaged file, or a damaged entry, answers the caller's built-in text. UI thread only.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace shell {

class MessageFile {
public:
    struct Message {
        quint32 id = 0; // the UI-text editor's own mark of the text; lookups ignore it
        QString text;
    };

    // Reads the file; false when it cannot be read. A file without the "JX" header counts as
    // no file at all.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    int messageCount() const;

    // The text of message n, or the default when the file has none, or only blanks, for it.
    QString GetMessageText(int number, const QString& defaultText) const;
    // The record position of message n; 0 when the table has no readable entry for it.
    quint32 GetMessageOffset(int number) const;
    // Every message 0 .. count-1 as stored: the record's four leading bytes and its text, not
    // trimmed. An entry whose record cannot be read gives an empty text and 0, so that the
    // position of every message stays its number.
    std::vector<Message> ReadMessages() const;
    // The character set byte of the header, or 1 (the platform default) without a file.
    int GetMessageFileCharset() const;

    // Creates the file with an empty header (character set 0) and opens it.
    bool CreateLanguageFile(const QString& path);
    // Rewrites the whole file with messages 0 .. n-1 (texts trimmed), then reads it again.
    // On failure the old file stays and errorText() says why.
    bool WriteLanguageFile(const QString& path, quint8 charset, const std::vector<Message>& messages);
    QString errorText() const { return m_error; }

private:
    std::optional<Message> readRecord(int number) const;
    quint32 readU32(qsizetype position) const;
    quint16 readU16(qsizetype position) const;

    QByteArray m_data;
    QString m_path;
    QString m_error;
    bool m_open = false;
};

// The program's one message file, opened at start-up.
MessageFile& GlobalMessageFile();
// The text of message n from the program's message file, or the default. Every default asked
// for is kept as the program's own text of its number.
QString GetMessageText(int number, const QString& defaultText);
// The program's own text of every message number asked for so far (the first default given).
const std::map<int, QString>& BuiltInMessageTexts();
int GetMessageFileCharset();
// The text of message n for a caption on screen: the caption's built-in text is kept on the
// holder under the key the first time, so that a message emptied later brings it back.
QString LocalizedText(QObject* holder, const char* key, int number, const QString& current);

} // namespace shell
