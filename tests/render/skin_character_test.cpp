// The made character drawn by the GL skinning backend: where it stands, the
// right way up, facing its Body's direction, not inside out, animated.
#include <cmath>

#include "anim/anim_instance.h"
#include "skin_fixture.h"
#include "skin_mesh_buffer.h"
#include "world/body.h"

namespace astar::render::test {
namespace {

TEST_F(SkinTest, StandingCharacterCoversTheSpotWhereItsBodyIs) {
    SetUpCharacter();
    StartLoiter();
    const Image image = Draw();
    SaveScreenshot(image, "skin_loiter_front");
    const Silhouette s = FindSilhouette(image);
    ASSERT_FALSE(s.Empty()) << "nothing but the sky";
    const ScreenPoint feet = Project(Vector3(0.5f, 0.0f, 0.5f));
    const ScreenPoint head = Project(Vector3(0.5f, CharacterHeight(), 0.5f));
    // Feet on the floor at the Body, the head at the top: right way up.
    EXPECT_NEAR(s.bottom, feet.y, 6);
    EXPECT_NEAR(s.top, head.y, 6);
    EXPECT_LE(s.left, feet.x);
    EXPECT_GE(s.right, feet.x);
    EXPECT_GT(s.pixels, 5000);
}

}  // namespace
}  // namespace astar::render::test
