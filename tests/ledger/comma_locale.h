#pragma once

#include <locale>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace veltrano::test {

// While it lives, the C and the C++ global locale are one whose decimal mark
// is a comma; the locales before it come back when it ends.
class CommaLocale final {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Empty when the comma locale is in force, otherwise the reason why not.
    const std::string& unavailable() const { return m_unavailable; }

private:
    std::locale m_previous;
    std::string m_previousC;
    bool m_setLocPath = false;
    std::string m_unavailable;
};

enum class NumberLocale { C, Comma };

inline NumberLocale localeOf(NumberLocale locale) { return locale; }
template <typename Case>
NumberLocale localeOf(const std::tuple<NumberLocale, Case>& param)
{
    return std::get<0>(param);
}

inline std::string localeName(NumberLocale locale) { return locale == NumberLocale::C ? "C" : "Comma"; }
inline void PrintTo(NumberLocale locale, std::ostream* os) { *os << localeName(locale); }

// A parameterised fixture whose parameter names the locale to run in (alone,
// or first in a tuple with the case); a comma case that cannot have its
// locale is skipped with the reason.
template <typename Param>
class InLocale : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        if (localeOf(this->GetParam()) == NumberLocale::Comma) {
            m_comma.emplace();
            if (!m_comma->unavailable().empty()) {
                GTEST_SKIP() << m_comma->unavailable();
            }
        }
    }
    void TearDown() override { m_comma.reset(); }

private:
    std::optional<CommaLocale> m_comma;
};

// Test names "C_<case>" and "Comma_<case>" for tuples of a locale and a case
// with a `name`.
template <typename Case>
std::string localeCaseName(const ::testing::TestParamInfo<std::tuple<NumberLocale, Case>>& param)
{
    return localeName(std::get<0>(param.param)) + '_' + std::get<1>(param.param).name;
}

// Names a test whose parameter is a locale alone.
struct LocaleParamName {
    std::string operator()(const ::testing::TestParamInfo<NumberLocale>& param) const
    {
        return localeName(param.param);
    }
};

inline const auto kBothLocales = ::testing::Values(NumberLocale::C, NumberLocale::Comma);

}  // namespace veltrano::test
