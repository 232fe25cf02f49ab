#pragma once
// The made character drawn as the demo draws it: the real tiny_4anim.x and
// Troupe.fx of the build's media folder loaded through the character
// layer's CTroupe with the GL backend, one CTiny on a game object's Body,
// seen through the shell's camera into a 640 x 480 offscreen target. Only
// the character is drawn on the sky's clear colour (the floor on request),
// so every pixel that is not the sky belongs to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/tiny.h"
#include "anim/troupe.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "anim/troupe_mesh_container.h"
#include "effect.h"
#include "floor_mesh.h"
#include "gl_test_context.h"
#include "scene_fixture.h"
#include "shell/first_person_camera.h"
#include "skin_backend.h"
#include "texture.h"
#include "world/game_object.h"

namespace astar::render::test {

namespace anim = front::anim;

// The pixels of a picture that are not the sky.
struct Silhouette {
    int pixels = 0;
    int left = 0, right = -1, top = 0, bottom = -1;  // inclusive bounds; empty when right < left
    bool Empty() const { return right < left; }
    int CentreX() const { return (left + right) / 2; }
};
Silhouette FindSilhouette(const Image& image);
// Pixels whose colours differ by more than `tolerance` in some channel.
int CountDifferentPixels(const Image& a, const Image& b, int tolerance = 24);

class SkinTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr float kWalkSpeed = 1.0f / 5.7f;

    void SetUp() override;
    void TearDown() override;

    // Sets the troupe up with `backend` (the fixture's own when null) and
    // gives it a character standing at `position`, facing `direction`.
    void SetUpCharacter(anim::SkinningBackend* backend = nullptr, Vector3 position = {0.5f, 0.0f, 0.5f},
                        Vector3 direction = {0.0f, 0.0f, -1.0f});
    // The shell's camera and projection for a 640 x 480 back buffer.
    void LookFrom(const Vector3& eye, const Vector3& lookAt);
    // Eye in front of the character's position (-z side), at chest height.
    void LookFromFront(float distance = 0.6f);

    // Advances the character by `seconds` in steps of 1/64 s (placed from its
    // Body first, as Movement does), then draws it.
    Image Advance(double seconds);
    // Draws the character as it stands now.
    Image Draw();
    // The light for the next draws: towards the camera (as the shell sets
    // it) unless changed.
    void SetLightDirection(const Vector3& direction) { m_lightDirection = direction; }
    const Vector3& GetLightDirection() const { return m_lightDirection; }
    const Matrix4& ViewProjection() const { return m_viewProjection; }
    // Draws with the frame parameters already set on the troupe's effect.
    Image DrawWithoutFrameParameters();
    // Standing in the loiter at full weight.
    void StartLoiter();
    void StartWalking();

    // Where a world point lands in the window.
    ScreenPoint Project(const Vector3& world) const;
    // Height of the standing character in world units (mesh height × scale).
    float CharacterHeight() const;

    // The troupe's first skinned mesh container.
    anim::TroupeMeshContainer* SkinnedContainer() const;
    void Rebuild(anim::SkinningBackend* backend = nullptr);

    GlSkinningBackend m_backend;
    std::vector<anim::CTiny*> m_characters;
    anim::SoundManager m_sounds;  // no device: footsteps are silent
    std::unique_ptr<anim::CTroupe> m_troupe;
    std::unique_ptr<GameObject> m_hero;
    std::unique_ptr<anim::CTiny> m_tiny;
    front::FirstPersonCamera m_camera;
    bool m_drawFloor = false;
    bool m_drawCharacter = true;

private:
    anim::SkinningBackend* m_activeBackend = nullptr;
    std::unique_ptr<OffscreenTarget> m_target;
    std::unique_ptr<Effect> m_sceneEffect;
    std::unique_ptr<Texture> m_floorTexture;
    std::unique_ptr<FloorMesh> m_floor;
    Matrix4 m_viewProjection{1.0f};
    Vector3 m_lightDirection{0.0f, 1.0f, 0.0f};
};

// Media search over the build's media folder.
anim::MediaSearch MediaFolderSearch();

}  // namespace astar::render::test
