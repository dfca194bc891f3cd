// Tokenizer speed: reads FILE into memory, tokenizes it a few times and prints the best MB/s,
// once with kinds only and once fetching every token's text as callers that copy it do.
#include "ScriptGenerator.h"
#include "model/TLex.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// Result of one pass; the End token is not counted.
struct Run {
    double seconds;
    qint64 tokens;
};

Run tokenize(const model::TMyStream& stream, bool withText)
{
    QElapsedTimer timer;
    timer.start();
    // Built after the timer starts, so setting up the lexer counts towards the time.
    model::TLex lex(stream);
    qint64 tokens = 0;
    qint64 characters = 0;
    while (lex.NextToken() != model::TLexTokenKind::End) {
        ++tokens;
        if (withText)
            characters += lex.TokenText().size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // The sum of text sizes cannot be negative, so this adds 0. Using it in the result keeps the
    // compiler from treating the summing as dead code.
    return {seconds + (characters < 0 ? 1 : 0), tokens};
}

// Keeps the fastest of five passes, since other load on the machine can only slow a pass down.
void report(const char* label, const model::TMyStream& stream, bool withText)
{
    // A start value that any real pass beats, so the first one replaces it.
    Run best{1e9, 0};
    for (int i = 0; i < 5; ++i) {
        const Run run = tokenize(stream, withText);
        if (run.seconds < best.seconds)
            best = run;
    }
    // Counts 1024 * 1024 bytes as a megabyte, as --generate does; 100 MB in 0.5 s prints 200 MB/s.
    const double megabytes = double(stream.size()) / (1024.0 * 1024.0);
    std::printf("%-22s %.1f MB in %.3f s: %.0f MB/s, %lld tokens\n", label, megabytes, best.seconds,
                megabytes / best.seconds, static_cast<long long>(best.tokens));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--generate")) {
        const qint64 bytes = args[3].toLongLong() * 1024 * 1024;
        if (!bench::generateScript(args[2], bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        std::printf("wrote %s (%lld MB)\n", qPrintable(args[2]), static_cast<long long>(args[3].toLongLong()));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lex FILE | lex --generate FILE MEGABYTES\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // The whole file is in memory before the first timer starts, so disk speed stays out of the
    // figures. Both reports read the same stream.
    model::TMyStream stream(file.readAll());
    report("kinds only:", stream, false);
    report("kinds and token text:", stream, true);
    return 0;
}
