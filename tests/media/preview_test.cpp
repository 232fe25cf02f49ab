// The preview pictures: the character is drawn, the views are the right way
// round (left-handed, as the program shows the mesh), the sheets exist.

#include <gtest/gtest.h>

#include "character_preview.h"
#include "shared_model.h"

namespace astar::media {
namespace {

using test::Model;

// Pixels that are not the picture's background in a box of the picture.
int Drawn(const Image& picture, const Image& empty, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>((y * picture.width + x) * 3);
            if (std::abs(picture.rgb[i] - empty.rgb[i]) + std::abs(picture.rgb[i + 1] - empty.rgb[i + 1]) +
                    std::abs(picture.rgb[i + 2] - empty.rgb[i + 2]) > 30)
                ++count;
        }
    return count;
}

TEST(CharacterPreview, ShowsTheLeftArmOnTheRightOfTheFrontView) {
    // Facing the viewer, the character's left hand is on the picture's right.
    Pose pose = BindPose();
    pose.local[kLeftUpperArm].rotation = RollRight(1.45);  // left arm out sideways
    PreviewPicture p;
    const Image empty = RenderPreview(Model(), {}, p);
    const Image picture = RenderPreview(Model(), {{pose, {}}}, p);
    const int y = static_cast<int>(p.height * 0.5 - (1.42 - p.centre.z) * p.pixelsPerMetre);
    const int right = Drawn(picture, empty, p.width / 2 + 60, y - 10, p.width, y + 10);
    const int left = Drawn(picture, empty, 0, y - 10, p.width / 2 - 60, y + 10);
    EXPECT_GT(right, 200);
    EXPECT_LT(left, 10);
}

TEST(CharacterPreview, ShowsTheToesToTheRightInTheSideView) {
    PreviewPicture p;
    p.view = PreviewView::kSide;
    const Image empty = RenderPreview(Model(), {}, p);
    const Image picture = RenderPreview(Model(), {{BindPose(), {}}}, p);
    const int floor = static_cast<int>(p.height * 0.5 + p.centre.z * p.pixelsPerMetre);
    const int ahead = Drawn(picture, empty, p.width / 2 + 22, floor - 8, p.width / 2 + 40, floor - 2);
    const int behind = Drawn(picture, empty, p.width / 2 - 40, floor - 8, p.width / 2 - 22, floor - 2);
    EXPECT_GT(ahead, 20);
    EXPECT_EQ(behind, 0);
}

TEST(CharacterPreview, DrawsNoHolesInTheBodyFromAnySide) {
    // Back faces are culled, so an inside-out part would leave a hole: the
    // middle of the torso is covered from the front, the back and the side.
    for (PreviewView view : {PreviewView::kFront, PreviewView::kBack, PreviewView::kSide}) {
        PreviewPicture p;
        p.view = view;
        const Image empty = RenderPreview(Model(), {}, p);
        const Image picture = RenderPreview(Model(), {{BindPose(), {}}}, p);
        const int y = static_cast<int>(p.height * 0.5 - (1.2 - p.centre.z) * p.pixelsPerMetre);
        EXPECT_EQ(Drawn(picture, empty, p.width / 2 - 8, y - 8, p.width / 2 + 8, y + 8), 256) << static_cast<int>(view);
    }
}

TEST(CharacterPreview, MakesTheSheetsForTheReadme) {
    std::vector<std::string> names;
    for (const MediaFile& f : PreviewSheets(Model())) {
        names.push_back(f.name);
        EXPECT_EQ(f.bytes.substr(1, 3), "PNG");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"character_bind_pose.png", "character_head.png", "character_walk_cycle.png",
                                                "character_jog_cycle.png", "character_loiter.png",
                                                "character_over_ground.png"}));
}

}  // namespace
}  // namespace astar::media
