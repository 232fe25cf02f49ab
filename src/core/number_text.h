#pragma once
// The one number syntax of every file field and command-line option: an
// optional '-' and decimal digits; the fractional forms also take a fraction
// and an exponent ("2.5", "1e-3"). The whole token must be the number: no
// '+', no spaces, nothing after it. Values out of the type's range fail, and
// so do infinities and NaN.

#include <string>
#include <string_view>

namespace astar {

bool ParseInt(std::string_view text, int& value);
bool ParseLong(std::string_view text, long& value);
bool ParseFloat(std::string_view text, float& value);
bool ParseDouble(std::string_view text, double& value);

// The message for a value that does not parse or is out of range:
// "NAME expects WHAT, not 'VALUE'".
std::string Expects(std::string_view name, std::string_view what, std::string_view value);

}  // namespace astar
