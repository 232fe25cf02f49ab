#pragma once
// Vector types of the simulation: single precision, y up, ground plane y = 0.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace astar {
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
}  // namespace astar
