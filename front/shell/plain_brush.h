#pragma once
// What a left press and drag without a modifier does on the floor (the
// workbench window chooses it; Shift and Ctrl drags keep their own brushes):
//   goal   the hero's goal at the pressed pixel (the start's choice)
//   wall   walls, as a Shift drag (the first cell flips floor <-> wall)
//   cost   dear ground of the brush cost, as a Ctrl drag
//   erase  every cell passed becomes plain floor, walls included
//   hero   the hero onto each floor cell passed, as T puts it

namespace astar::front {

enum class PlainBrush { kGoal, kWall, kCost, kErase, kHero };
inline constexpr PlainBrush kPlainBrushes[] = {PlainBrush::kGoal, PlainBrush::kWall, PlainBrush::kCost,
                                               PlainBrush::kErase, PlainBrush::kHero};

}  // namespace astar::front
