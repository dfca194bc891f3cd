#pragma once
// A Firebird database created in its own temporary folder through the embedded engine,
// from an SQL script run by isql-fb; the folder and the database go with the object.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class TempDatabase {
public:
    // Creates the database (UTF8 and dialect 3 by default) and runs the script on it in the
    // database's dialect; check isValid().
    explicit TempDatabase(const QString& script = {}, const QString& charset = QStringLiteral("UTF8"),
                          int pageSize = 8192, int dialect = 3);
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    QString errorText() const { return m_error; }

    // Runs a script on the database through isql-fb (stops at the first error);
    // on failure the error text is kept in errorText().
    bool run(const QString& script, QString* output = nullptr);

    // The name and login of the database at path, for a CREATE DATABASE or CONNECT statement run
    // by isql-fb, and isql-fb's arguments that log in to it and name it last. Through the embedded
    // engine: made through the test server, one database in a whole run failed to be created
    // ("operating system directive stat failed", bad file descriptor).
    static QString sqlLogin(const QString& path);
    static QStringList isqlLogin(const QString& path);

    // The lines of "isql-fb -x" of the database at path (UTF8), without the line naming its file;
    // one line saying why when isql-fb fails.
    static QStringList isqlExtract(const QString& path);

    // Runs isql-fb with the given arguments and the script on standard input.
    static bool runIsql(const QStringList& arguments, const QString& script, QString* output,
                        QString* error);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    int m_dialect = 3;
    bool m_valid = false;
};

} // namespace testsupport
