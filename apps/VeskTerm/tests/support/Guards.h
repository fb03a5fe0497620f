#pragma once

#include <QLocale>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

/// Sets the process's default locale for one scope and restores the previous one however the scope
/// is left, so a failed assertion never leaks a changed locale into later tests.
class DefaultLocaleGuard {
public:
    explicit DefaultLocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleGuard() { QLocale::setDefault(m_saved); }
    DefaultLocaleGuard(const DefaultLocaleGuard&) = delete;
    DefaultLocaleGuard& operator=(const DefaultLocaleGuard&) = delete;

private:
    const QLocale m_saved;
};

/// True in a build under the sanitizers, which runs several times slower: time figures are recorded
/// there, not judged.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

/// Records a time figure (in the test's XML output and on stdout) and, outside a sanitized build,
/// checks it against the bound that is the behaviour under test.
#define EXPECT_FIGURE_BELOW(name, valueMs, boundMs)                                                          \
    do {                                                                                                     \
        const long long figure_ = static_cast<long long>(valueMs);                                           \
        ::testing::Test::RecordProperty(name, std::to_string(figure_));                                      \
        std::cout << "[ FIGURE   ] " << (name) << " = " << figure_ << " ms (bound " << (boundMs) << " ms"    \
                  << (kSanitizedBuild ? ", recorded only under the sanitizers)" : ")") << std::endl;         \
        if (!kSanitizedBuild) {                                                                              \
            EXPECT_LT(figure_, static_cast<long long>(boundMs)) << (name);                                   \
        }                                                                                                    \
    } while (false)
