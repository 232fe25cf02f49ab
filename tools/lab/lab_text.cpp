#include "lab_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace astar::lab {
namespace {

// std::from_chars reads the lab's syntax: no leading space, no '+' (refused
// here too, so that no library can differ), and the whole token consumed.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

template <typename T>
std::string Format(T value) {
    if (value == 0) return "0";  // also turns -0 into 0
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool ParseInt(std::string_view text, int& value) { return ParseWhole(text, value); }

bool ParseLong(std::string_view text, long& value) { return ParseWhole(text, value); }

bool ParseFloat(std::string_view text, float& value) { return ParseWhole(text, value) && std::isfinite(value); }

bool ParseDouble(std::string_view text, double& value) { return ParseWhole(text, value) && std::isfinite(value); }

bool ParseCell(std::string_view text, int& row, int& col) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return ParseInt(text.substr(0, comma), row) && ParseInt(text.substr(comma + 1), col);
}

std::string Expects(std::string_view name, std::string_view what, std::string_view value) {
    return std::string(name) + " expects " + std::string(what) + ", not '" + std::string(value) + "'";
}

std::string FormatNumber(double value) { return Format(value); }
std::string FormatNumber(float value) { return Format(value); }

int ReportBadInput(const char* command, const std::string& message) {
    std::fprintf(stderr, "astar-lab %s: %s\n", command, message.c_str());
    return kExitBadInput;
}

}  // namespace astar::lab
