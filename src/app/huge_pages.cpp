// SPDX-License-Identifier: MIT
#include "app/huge_pages.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace radixmill {

namespace {

// Set in the program started again: "-" when GLIBC_TUNABLES was not set,
// else "=" and its former value.
const char* const FormerTunables = "RADIXMILL_FORMER_TUNABLES";
const char* const Tunables = "GLIBC_TUNABLES";
const char* const HugePages = "glibc.malloc.hugetlb=1";

bool systemOffersHugePages() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(mode, line) && line.find("[never]") == std::string::npos;
}

void restore(const std::string& former) {
    if (former == "-")
        ::unsetenv(Tunables);
    else
        ::setenv(Tunables, former.c_str() + 1, 1);
}

} // namespace

void RestartWithHugePages(char** argv) {
#ifdef __GLIBC__
    if (const char* former = std::getenv(FormerTunables)) {
        const std::string was = former;
        ::unsetenv(FormerTunables);
        restore(was);
        return;
    }
    const char* tunables = std::getenv(Tunables);
    const std::string was = tunables ? std::string("=") + tunables : std::string("-");
    if ((tunables && std::string(tunables).find("glibc.malloc.hugetlb") != std::string::npos) ||
        !systemOffersHugePages())
        return;
    const std::string wanted =
        tunables && *tunables ? std::string(tunables) + ':' + HugePages : std::string(HugePages);
    ::setenv(FormerTunables, was.c_str(), 1);
    ::setenv(Tunables, wanted.c_str(), 1);
    // Started by its own path: a process is named after the file it runs
    // ("exe" for /proc/self/exe), and ps, pgrep or killall look for
    // "radixmill".
    std::array<char, 4096> self{};
    if (::readlink("/proc/self/exe", self.data(), self.size() - 1) > 0)
        ::execv(self.data(), argv);
    // It could not start again: on as it is.
    ::unsetenv(FormerTunables);
    restore(was);
#else
    (void)argv;
#endif
}

} // namespace radixmill
