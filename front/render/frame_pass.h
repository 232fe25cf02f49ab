#pragma once
// Guide to front/render (OpenGL 3.3 core through libepoxy):
//   frame_pass.h           this file: clearing, frame parameters, the floor
//   effect.h               effects: techniques, passes, parameters by name
//   effect_source.h        the effect file format (Troupe.fx) and its parser
//   texture.h              textures from image files
//   floor_mesh.h           the floor polygon and its texture coordinates
//   debug_list_renderer.h  the simulation's drawing lists: grid and lines
//   vertex_layout.h        attribute locations shared with the shaders
//   gl_program.h           compiling GLSL with the compiler's log; GL names
// Every object here needs the GL context current when it is made, used and
// destroyed. Device lost: release the FloorMesh and call
// DebugListRenderer::ReleaseDeviceObjects(); device reset: make a new
// FloorMesh (the lists remake their objects on the next Draw).
//
// The renderer's part of a frame, in the order the shell calls it:
//
//   ClearFrame(width, height);
//   SetFrameParameters(sceneEffect, viewProjection, lightDirection);  // and on every other effect
//   DrawFloor(sceneEffect, floorMesh, floorTexture, front::FloorWorldMatrix());
//   ... the world's render step fills the drawing lists ...
//   debugLists.Draw(DebugDrawing::GetSingleton(), viewProjection);
//
// viewProjection is always the shell's view x projection (row-vector,
// depth 0..1); the conversion to GL's clip space happens here and in the
// DebugListRenderer, nowhere else.

#include <cstdint>

#include "core/vector.h"
#include "world/render_context.h"

namespace astar::render {

class Effect;
class FloorMesh;
class Texture;

// The sky: red 63, green 175, blue 255, alpha 0.
constexpr std::uint8_t kClearColor[4] = {63, 175, 255, 0};

// Viewport (0, 0, width, height); colour, depth 1.0 and stencil 0 cleared.
void ClearFrame(int width, int height);
// The same inside [x0, x1) x [y0, y1) only (pixels, y down from the window's
// top): the scissor test stays on with that box, so everything drawn after
// stays inside it too, until EndFrameLimit().
void ClearFrameInside(int width, int height, int x0, int y0, int x1, int y1);
void EndFrameLimit();

// viewProjection x the conversion of clip depth 0..1 to GL's -1..1.
Matrix4 GlViewProjection(const Matrix4& viewProjection);

// "g_mViewProj" = the GL form of viewProjection, "lhtDir" = (light, 1).
// False when the effect lacks either parameter.
bool SetFrameParameters(Effect& effect, const Matrix4& viewProjection, const Vector3& lightDirection);

// "g_txScene" = texture, "g_mWorld" = world, then every pass of the current
// technique draws the floor; depth-tested, both faces. False when a
// parameter is missing or a pass cannot begin (the rest is still drawn).
bool DrawFloor(Effect& effect, const FloorMesh& floor, const Texture& texture, const Matrix4& world);

}  // namespace astar::render
