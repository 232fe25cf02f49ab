/*
 * Clears the frame, gives an effect its per-frame values and draws the floor through the effect's
 * current technique. Both clearing functions set the scissor state first and then share one
 * helper. A box set for one frame stays in force until EndFrameLimit() or the next ClearFrame().
 */
#include "frame_pass.h"

#include "platform/gl_api.h"
#include "platform/page_pixels.h"

#include "effect.h"
#include "floor_mesh.h"
#include "shell/lh_math.h"
#include "texture.h"

namespace astar::render {

namespace {

// glClear obeys the write masks, so they are opened first; a depth mask left off by an earlier
// draw would keep the old depths.
void ClearWithCurrentScissor(int width, int height) {
    glViewport(0, 0, front::BackingPixels(width), front::BackingPixels(height));
    glClearColor(kClearColor[0] / 255.0f, kClearColor[1] / 255.0f, kClearColor[2] / 255.0f, kClearColor[3] / 255.0f);
    front::SetClearDepth(1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFu);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

void ClearFrame(int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    ClearWithCurrentScissor(width, height);
}

void ClearFrameInside(int width, int height, int x0, int y0, int x1, int y1) {
    // With height 600, y0 = 100 and y1 = 300 the box starts 600 - 300 = 300 rows up and is 200
    // high, before BackingPixels.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(front::BackingPixels(x0), front::BackingPixels(height - y1), front::BackingPixels(x1 - x0),
              front::BackingPixels(y1 - y0));
    ClearWithCurrentScissor(width, height);
}

void EndFrameLimit() { glDisable(GL_SCISSOR_TEST); }

Matrix4 GlViewProjection(const Matrix4& viewProjection) {
    return front::MatrixMultiply(viewProjection, front::ClipToGl());
}

bool SetFrameParameters(Effect& effect, const Matrix4& viewProjection, const Vector3& lightDirection) {
    const bool matrix = effect.SetMatrix("g_mViewProj", GlViewProjection(viewProjection));
    const bool light = effect.SetVector("lhtDir", glm::vec4(lightDirection, 1.0f));
    return matrix && light;
}

bool DrawFloor(Effect& effect, const FloorMesh& floor, const Texture& texture, const Matrix4& world) {
    bool ok = effect.SetTexture("g_txScene", &texture);
    // The call stands left of && so that the matrix is set even when the texture was refused.
    ok = effect.SetMatrix("g_mWorld", world) && ok;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const int passes = effect.Begin();
    for (int i = 0; i < passes; ++i) {
        if (!effect.BeginPass(i)) {
            ok = false;
            // Skips EndPass too, since this pass never began.
            continue;
        }
        floor.Draw();
        effect.EndPass();
    }
    effect.End();
    return ok;
}

}  // namespace astar::render
