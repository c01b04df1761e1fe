#include "network_entry.h"

#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    network_fuzz::useFuzzKeys();
    // Every refused answer is logged; thousands a second would only slow the run.
    QLoggingCategory::setFilterRules(QStringLiteral("zelmora.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string failure;
    if (!network_fuzz::runOne(data, size, &failure)) {
        std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
