#pragma once
// The one number syntax of the programs' command lines and input files: an
// optional '-' and decimal digits; the fractional forms also take a fraction
// and an exponent ("2.5", "1e-3"). The whole token must be the number: no
// '+', no spaces, no hexadecimal, nothing after it. Values out of the type's
// range fail, and so do infinities and NaN.

#include <string_view>

namespace astar {

bool ParseNumber(std::string_view text, int& value);
bool ParseNumber(std::string_view text, long& value);
bool ParseNumber(std::string_view text, float& value);
bool ParseNumber(std::string_view text, double& value);

}  // namespace astar
