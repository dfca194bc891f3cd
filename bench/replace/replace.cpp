// Replace All in the SQL edit frame against sed: loads FILE into a frame, replaces every
// literal FIND by REPLACE without prompts, and times it; then runs sed on a copy of the file
// and prints both times and their ratio. --generate FILE writes the standard input script.
#include "kito/ui/MessageBoxes.h"
#include "shell/TSearchInfo.h"
#include "sql/ui/FrameSearch.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each of the 100000 lines holds XMATCHX once, so a replacement of that word has 100000 matches to
// make.
bool generate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < 100000; ++i)
        file.write("select XMATCHX, NAME, CITY from CUSTOMER where ID = " + QByteArray::number(i)
                   + " and BALANCE > 100; -- padding line\n");
    return true;
}

// A basic-regular-expression pattern for sed that matches the text literally.
QString sedLiteral(const QString& text)
{
    QString out;
    for (QChar c : text) {
        // Puts a backslash before the characters sed treats specially, the / delimiter included:
        // a.b/c becomes a\.b\/c. The replacement text goes through here too, and there a bare &
        // would insert the whole match.
        if (QStringLiteral("\\/.*[]^$&").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Must happen before QApplication is constructed, which is when Qt picks its platform plug-in.
    // A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kito::KeepCNumericLocale();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--generate"))
        return generate(args[2]) ? 0 : 1;
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: replace FILE FIND REPLACE | replace --generate FILE\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // Answers message boxes with OK at once, so that no dialog waits for a user during the timed
    // run.
    kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::OK; });

    sql::TEditFrame frame;
    frame.EditM->setUtf8Text(bytes);
    // A reference to the shared settings: RunReplace gets just the frame, so the search has to be
    // set up here first.
    shell::TSearchInfo& settings = shell::ReplaceSettings();
    settings.findText = args[2];
    settings.replaceText = args[3];
    settings.options = shell::TSearchInfo::CaseSensitive;
    settings.origin = 1;
    settings.replaceMode = shell::TSearchInfo::ReplaceMode::All;
    QElapsedTimer timer;
    timer.start();
    sql::RunReplace(frame);
    const double editorSeconds = double(timer.nsecsElapsed()) / 1e9;
    const QString result = frame.EditM->text();
    // Informative only. QString::count includes overlapping occurrences ("aa" in "aaa" counts 2),
    // so the number can exceed the replacements made.
    const qsizetype matches = QString::fromUtf8(bytes).count(args[2]);

    QTemporaryDir dir;
    // sed -i rewrites its file in place, so it works on a copy and the input stays as it was.
    const QString copy = dir.filePath(QStringLiteral("copy.sql"));
    QFile::copy(args[1], copy);
    QProcess sed;
    // Restarted after copying, so sed's time holds its process start, reading and writing, but not
    // the copy.
    timer.restart();
    // The two-argument arg() fills both places in one pass, so a %1 or %2 inside the search text
    // is not expanded again.
    sed.start(QStringLiteral("sed"), {QStringLiteral("-i"),
                                      QStringLiteral("s/%1/%2/g").arg(sedLiteral(args[2]), sedLiteral(args[3])), copy});
    if (!sed.waitForFinished(-1) || sed.exitCode() != 0) {
        std::fprintf(stderr, "sed failed\n");
        return 1;
    }
    const double sedSeconds = double(timer.nsecsElapsed()) / 1e9;
    QFile sedOut(copy);
    sedOut.open(QIODevice::ReadOnly);
    const bool same = QString::fromUtf8(sedOut.readAll()) == result;
    std::printf("bytes %lld, matches %lld\neditor Replace All: %.3f s\nsed: %.3f s\nratio: %.1f\nsame result: %s\n",
                static_cast<long long>(bytes.size()), static_cast<long long>(matches), editorSeconds, sedSeconds,
                editorSeconds / sedSeconds, same ? "yes" : "no");
    // The exit code tells whether both results agree; the ratio does not affect it.
    return same ? 0 : 1;
}
