#pragma once
// Reads a skinned, animated mesh file (the text .x format, or any other that
// Assimp reads) into a frame hierarchy made through an allocator, and an
// animation controller with one output per frame and one set per animation.
//
// The data reaches the allocator in the file's own left-handed frame: row-
// vector matrices, clockwise front faces, texture v running down the image,
// rotation keys as the rotations the file means (a .x key stores the conjugate
// quaternion). Assimp turns .x data right-handed with z negated, v flipped,
// winding reversed and matrices in column-vector form; the loader asks Assimp
// for left-handed output, which reverses the first three, and transposes the
// matrices.
// A node's meshes (Assimp splits a mesh by material) are merged back into one
// mesh whose faces carry their material index.

#include <cstdint>
#include <memory>
#include <string>

#include "anim/allocate_hierarchy.h"
#include "anim/animation_controller.h"
#include "anim/frame.h"
#include "anim/result_code.h"

namespace astar::front::anim {

inline constexpr std::uint32_t kLoadedControllerTracks = 2;
inline constexpr std::uint32_t kLoadedControllerEvents = 30;

// On success *frameRoot holds the hierarchy (destroy it with FrameDestroy and
// the same allocator) and *controller the animations, or null when the file
// has none. On failure both are null, nothing is left allocated, and *error
// says what went wrong, naming the file.
ResultCode LoadMeshHierarchy(const std::string& path, AllocateHierarchy* allocator, Frame** frameRoot,
                             std::shared_ptr<AnimationController>* controller, std::string* error);

}  // namespace astar::front::anim
