#include "core/number_text.h"

#include <charconv>
#include <cmath>

namespace astar {
namespace {

// std::from_chars reads this syntax: no leading space, no "0x", no '+'
// (refused here too, so that no library can differ), and the whole token
// consumed.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool ParseNumber(std::string_view text, int& value) { return ParseWhole(text, value); }
bool ParseNumber(std::string_view text, long& value) { return ParseWhole(text, value); }
bool ParseNumber(std::string_view text, float& value) { return ParseWhole(text, value) && std::isfinite(value); }
bool ParseNumber(std::string_view text, double& value) { return ParseWhole(text, value) && std::isfinite(value); }

}  // namespace astar
