#pragma once
// A finished GUI frame (Dear ImGui's draw data) as the frame damage sees it
// (shell/frame_damage.h), and drawing it inside the damage only.

#include <vector>

#include "shell/frame_damage.h"

struct ImDrawData;

namespace astar::front {

// One layer per draw list: its vertices, indices and commands byte for byte,
// and the rectangle its vertices cover within its commands' clip
// rectangles, in framebuffer pixels from the window's top-left corner,
// widened by a pixel for rounding.
std::vector<GuiLayer> GuiLayers(const ImDrawData& data);

// Cuts every command's clip rectangle to `rect` (framebuffer pixels), so that
// drawing the data touches nothing outside it; the renderer skips commands
// left with nothing.
void ClipDrawData(ImDrawData& data, const ScreenRect& rect);

}  // namespace astar::front
