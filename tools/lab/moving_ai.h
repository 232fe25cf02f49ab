#pragma once
// The lab reads Moving AI maps and scenarios with the simulation's reader
// (terrain/moving_ai_map.h), so that it, the demo and the tests share one
// set of limits and messages.

#include "terrain/moving_ai_map.h"

namespace astar::lab {

using astar::kMaxMapCells;
using astar::kMaxMapSide;
using astar::ParseMovingAiMap;
using astar::ParseMovingAiScenarios;
using astar::ReadMovingAiMap;
using astar::ReadMovingAiScenarios;
using astar::Scenario;

}  // namespace astar::lab
