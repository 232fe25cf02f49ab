#pragma once
// Frame grabs: the back buffer of the current GL context written as a PNG,
// top row first (as a person sees the window).

#include <string>

#include "platform/result.h"

namespace astar::front {

// Reads width x height pixels of the back buffer (call before the swap).
Result SaveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace astar::front
