#pragma once
// Vertex attribute locations shared by the renderer's meshes and the
// shaders of Troupe.fx (`layout(location = N) in ...`).

namespace astar::render {

constexpr unsigned kAttribPosition = 0;      // vec3, object space
constexpr unsigned kAttribNormal = 1;        // vec3
constexpr unsigned kAttribTexCoord = 2;      // vec2, v = 0 at the top of the image
constexpr unsigned kAttribBlendWeights = 3;  // vec4, skinned meshes
constexpr unsigned kAttribBlendIndices = 4;  // vec4 of palette indices, skinned meshes

}  // namespace astar::render
