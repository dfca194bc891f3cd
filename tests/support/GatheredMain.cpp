// The main of a program that holds several tests (GatheredTests.h): runs the test its first
// argument names with the remaining arguments, under the test's own application name, so its
// settings, temporary names and messages are those it would have as a program of its own.
#include "GatheredTests.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace testsupport {
namespace {

std::map<std::string, GatheredEntry>& Entries()
{
    static std::map<std::string, GatheredEntry> entries;
    return entries;
}

}  // namespace

bool RegisterGatheredTest(const char* name, GatheredEntry entry)
{
    if (!Entries().emplace(name, entry).second) {
        std::fprintf(stderr, "Two tests named %s in one program\n", name);
        std::abort();
    }
    return true;
}

}  // namespace testsupport

int main(int argc, char* argv[])
{
    const auto& entries = testsupport::Entries();
    const auto found = argc > 1 ? entries.find(argv[1]) : entries.end();
    if (found == entries.end()) {
        std::fprintf(stderr, "Usage: %s TEST [Qt Test arguments]\nTests:", argv[0]);
        for (const auto& [name, entry] : entries)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    QCoreApplication::setApplicationName(QString::fromStdString(found->first));
    // The test sees its arguments as its own program would: the name is taken out.
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    argv[--argc] = nullptr;
    return found->second(argc, argv);
}
