#pragma once
// A small software rasterizer that draws the skinned character with its
// texture, to look at the media without the program: orthographic views,
// back faces culled (an inside-out part shows as a hole), a z-buffer,
// bilinear texture and a simple light.
//
// Views are seen as the program sees them, in the left-handed frame of the
// .x file: the front view shows the character's left hand on the right of
// the picture; the side view looks at the right side, the character facing
// right.

#include <string>
#include <vector>

#include "character_media.h"

namespace astar::media {

enum class PreviewView { kFront, kSide, kBack, kThreeQuarter };

struct PreviewFrame {
    Pose pose;
    Vec3 offset;  // where this pose stands (to show a walk over the ground)
};

struct PreviewPicture {
    int width = 320, height = 420;  // pixels
    double pixelsPerMetre = 200;
    Vec3 centre{0, 0, 0.92};        // world point at the middle of the picture
    PreviewView view = PreviewView::kFront;
    bool groundMarks = false;       // ticks every 10 cm along the floor line
};

// Draws frames over each other into one picture.
Image RenderPreview(const CharacterModel& model, const std::vector<PreviewFrame>& frames, const PreviewPicture& picture);

// Side by side, same height.
Image JoinHorizontally(const std::vector<Image>& images);
Image JoinVertically(const std::vector<Image>& images);

// The preview sheets a person looks at to judge the character, by file name.
std::vector<MediaFile> PreviewSheets(const CharacterModel& model);

}  // namespace astar::media
