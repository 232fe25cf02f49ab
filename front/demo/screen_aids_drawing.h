#pragma once
// Draws the help overlay, the first steps card and the hint line
// (shell/on_screen_help.h) over the scene, in the text panel's font.

#include "shell/on_screen_help.h"

struct ImFont;

namespace astar::front {

// Needs an ImGui frame in progress; draws nothing that `aids` does not show.
void DrawScreenAids(const ScreenAids& aids, ImFont* font, float lineHeight, int width, int height);

}  // namespace astar::front
