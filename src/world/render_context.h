#pragma once
// What the render step hands to the objects. The simulation only records
// drawing lists, so the "device" is an opaque handle that presentation code
// may use; headless runs pass null.

#include <glm/mat4x4.hpp>

namespace astar {

struct RenderDevice;  // owned and defined by the presentation, if any

using Matrix4 = glm::mat4;

}  // namespace astar
