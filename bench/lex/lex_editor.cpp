// Opening a script in the SQL editor control: reads FILE, puts it into a TSQLMemo with the
// SQL highlighter, shows it and paints the first page, printing each step's time. With a PNG
// name it also saves the painted page.
#include "sql/TIBwmSQLSyn.h"
#include "sql/ui/TSQLMemo.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kito::KeepCNumericLocale();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lex_editor FILE [PNG]\n");
        return 2;
    }
    sql::TIBwmSQLSyn highlighter;
    highlighter.setLinks({QStringLiteral("ORDERS"), QStringLiteral("CUSTOMER_1")});
    sql::TSQLMemo memo(nullptr, &highlighter);
    memo.resize(1000, 700);

    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QByteArray text = file.readAll();
    const qint64 readMs = timer.elapsed();
    memo.setUtf8Text(text);
    const qint64 setTextMs = timer.elapsed();
    memo.show();
    app.processEvents();
    const QPixmap page = memo.grab(); // paints the visible page, styling what it shows
    const qint64 shownMs = timer.elapsed();
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    const long styledTo = memo.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    std::printf("%.1f MB, %d lines: read %lld ms, into the control %lld ms, first page shown %lld ms "
                "(CPU %.0f ms; styled %ld of %d bytes)\n",
                double(memo.length()) / (1024.0 * 1024.0), memo.lines(), static_cast<long long>(readMs),
                static_cast<long long>(setTextMs - readMs), static_cast<long long>(shownMs), cpuMs, styledTo, memo.length());
    if (args.size() > 2 && !page.save(args[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
