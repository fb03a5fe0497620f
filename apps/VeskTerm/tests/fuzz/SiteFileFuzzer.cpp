// libFuzzer entry for the site file: any bytes must be read without a fault; every device read must
// pass the editor's checks, and what is read must come back the same once written and read again.
#include "site/SiteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SiteFileRead read =
        SiteFile::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const SiteDeviceEntry& entry : read.site.devices)
        if (!SiteFile::NameProblem(entry.name).isEmpty() || !SiteFile::EntryProblem(entry).isEmpty())
            std::abort(); // a device that cannot be used was let through
    for (const SiteFileProblem& problem : read.problems)
        if (problem.line < 1 || problem.reason.isEmpty())
            std::abort(); // every problem names its line and why
    const SiteFileRead again = SiteFile::Parse(SiteFile::Serialise(read.site));
    if (!(again.site == read.site) || !again.problems.empty())
        std::abort(); // the round trip changed the site
    return 0;
}
