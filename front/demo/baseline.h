#pragma once
// The frame-rate yardstick: the same window and context as the demo, but a
// frame only clears and swaps. Its --stats give the best frame rate this
// machine's GL can show, the bar the demo's own figures are held against.

#include "shell/demo_command_line.h"

namespace astar::front {

int RunBaseline(const DemoCommandLine& options);

}  // namespace astar::front
