#include "comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace veltrano::test {

namespace {

std::optional<std::locale> namedLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

}  // namespace

CommaLocale::CommaLocale() : m_previous(), m_previousC(std::setlocale(LC_ALL, nullptr))
{
    auto comma = namedLocale();
#ifdef VELTRANO_TEST_LOCPATH
    if (!comma && std::getenv("LOCPATH") == nullptr) {
        ::setenv("LOCPATH", VELTRANO_TEST_LOCPATH, 1);
        m_setLocPath = true;
        comma = namedLocale();
    }
#endif
    if (!comma) {
        m_unavailable = "no de_DE.UTF-8 locale is installed or could be built (localedef and locale sources)";
        return;
    }
    // A named C++ global locale sets the C locale as well.
    std::locale::global(*comma);
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        m_unavailable = "de_DE.UTF-8 has no comma as its decimal mark here";
    }
}

CommaLocale::~CommaLocale()
{
    std::locale::global(m_previous);
    std::setlocale(LC_ALL, m_previousC.c_str());
    if (m_setLocPath) {
        ::unsetenv("LOCPATH");
    }
}

}  // namespace veltrano::test

// With LOCPATH set, glibc's setlocale and newlocale leak the parsed path list
// (__argz_add_sep) at every call; that is no leak of Veltrano's, so the leak
// checker of a sanitizer build is told to pass over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
