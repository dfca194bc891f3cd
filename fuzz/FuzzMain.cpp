// A libFuzzer entry point around one reader check (ReaderChecks.h), chosen at build time.
// A check that reports a broken promise stops the run, so the input is kept as a finding.
#include "ReaderChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzchecks::PrepareEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString failure = fuzzchecks::ORV_FUZZ_CHECK(bytes);
    if (!failure.isEmpty()) {
        // A NUL in the texts shown would end the message early.
        failure.replace(QChar(0), QStringLiteral("\\0"));
        std::fprintf(stderr, "reader check failed: %s\n", failure.toLocal8Bit().constData());
        std::abort();
    }
    return 0;
}
