#include "core/number_text.h"

#include <charconv>
#include <cmath>

namespace astar {
namespace {

// std::from_chars reads the syntax: no leading space, no '+' (refused here
// too, so that no library can differ), and the whole token consumed.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool ParseInt(std::string_view text, int& value) { return ParseWhole(text, value); }

bool ParseLong(std::string_view text, long& value) { return ParseWhole(text, value); }

bool ParseFloat(std::string_view text, float& value) { return ParseWhole(text, value) && std::isfinite(value); }

bool ParseDouble(std::string_view text, double& value) { return ParseWhole(text, value) && std::isfinite(value); }

std::string Expects(std::string_view name, std::string_view what, std::string_view value) {
    return std::string(name) + " expects " + std::string(what) + ", not '" + std::string(value) + "'";
}

}  // namespace astar
