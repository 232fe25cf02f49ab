// The simulation's number syntax as the web build compiles it (emscripten's
// libc++ lacks the floating-point from_chars and to_chars that the desktop's
// has; front/platform/web_std_compat.h fills in). Built with em++ and run
// with node by the web tests; exits non-zero, naming each wrong case.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/number_text.h"

namespace {

struct Case {
    const char* text;
    bool taken;
    double value;
};

// The desktop's verdicts (std::from_chars of libstdc++).
const Case kCases[] = {
    {"0.0166667", true, 0.0166667},
    {"1e-2", true, 0.01},
    {"-2.5", true, -2.5},
    {"3", true, 3.0},
    {".5", true, 0.5},
    {"5.", true, 5.0},
    {"1E3", true, 1000.0},
    {"+0.01", false, 0},
    {"0x1p-4", false, 0},
    {"0X10", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"1e", false, 0},
    {"-", false, 0},
    {"", false, 0},
    {"abc", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
    {"1e999", false, 0},
    {"--1", false, 0},
};

int g_failures = 0;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    ++g_failures;
    std::fprintf(stderr, "wrong: %s\n", what.c_str());
}

}  // namespace

int main() {
    for (const Case& c : kCases) {
        double d = -7.0;
        const bool tookDouble = astar::ParseDouble(c.text, d);
        Expect(tookDouble == c.taken, std::string("ParseDouble(\"") + c.text + "\") " + (tookDouble ? "took" : "refused"));
        if (tookDouble && c.taken) Expect(d == c.value, std::string("ParseDouble(\"") + c.text + "\") = " + std::to_string(d));
        float f = -7.0f;
        const bool tookFloat = astar::ParseFloat(c.text, f);
        Expect(tookFloat == c.taken, std::string("ParseFloat(\"") + c.text + "\") " + (tookFloat ? "took" : "refused"));
        if (tookFloat && c.taken)
            Expect(f == static_cast<float>(c.value), std::string("ParseFloat(\"") + c.text + "\") = " + std::to_string(f));
    }
    // Writing: the shortest text that reads back as the same double.
    const struct {
        double value;
        const char* text;
    } written[] = {{71.4, "71.4"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e-7, "1e-07"}, {123456789.0, "123456789"},
                   {1.0 / 3.0, "0.3333333333333333"}};
    for (const auto& w : written) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, w.value);
        const std::string text(buffer, result.ptr);
        Expect(text == w.text, "to_chars(" + std::to_string(w.value) + ") = \"" + text + "\", not \"" + w.text + "\"");
    }
    if (g_failures == 0) std::printf("number syntax: all %zu cases as on the desktop\n", sizeof kCases / sizeof kCases[0]);
    return g_failures == 0 ? 0 : 1;
}
