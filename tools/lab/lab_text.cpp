#include "lab_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace astar::lab {
namespace {

template <typename T>
std::string Format(T value) {
    if (value == 0) return "0";  // also turns -0 into 0
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool ParseCell(std::string_view text, int& row, int& col) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return ParseInt(text.substr(0, comma), row) && ParseInt(text.substr(comma + 1), col);
}

std::string FormatNumber(double value) { return Format(value); }
std::string FormatNumber(float value) { return Format(value); }

int ReportBadInput(const char* command, const std::string& message) {
    std::fprintf(stderr, "astar-lab %s: %s\n", command, message.c_str());
    return kExitBadInput;
}

}  // namespace astar::lab
