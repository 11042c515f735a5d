#pragma once
// A small check harness for the host's tests under wine, where no test
// framework of the Linux build is at hand: named cases, checks that report
// and go on, and a count of failures for the exit code.

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace check {

struct Case {
    const char *name;
    std::function<void()> body;
};

inline int &failures()
{
    static int count = 0;
    return count;
}

inline std::string &currentCase()
{
    static std::string name;
    return name;
}

inline bool that(bool condition, const std::string &what, const char *file, int line)
{
    if (!condition) {
        ++failures();
        std::printf("FAIL %s: %s (%s:%d)\n", currentCase().c_str(), what.c_str(), file, line);
    }
    return condition;
}

template <typename A, typename B>
bool equal(const A &actual, const B &expected, const char *what, const char *file, int line)
{
    if (actual == expected)
        return true;
    std::ostringstream text;
    text << what << ": got [" << actual << "], want [" << expected << "]";
    return that(false, text.str(), file, line);
}

inline int run(const std::vector<Case> &cases)
{
    for (const Case &testCase : cases) {
        currentCase() = testCase.name;
        const int before = failures();
        testCase.body();
        std::printf("%s %s\n", failures() == before ? "PASS" : "FAIL", testCase.name);
        std::fflush(stdout);
    }
    std::printf("%d failure(s)\n", failures());
    return failures() == 0 ? 0 : 1;
}

} // namespace check

#define CHECK(condition) ::check::that((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) ::check::equal((actual), (expected), #actual, __FILE__, __LINE__)
