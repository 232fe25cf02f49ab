#pragma once
// The character's texture atlas ("tiny_skin.png"): skin, hair and face on
// the head; a shirt with a chest stripe, a belt and jeans on the torso;
// sleeves and skin on the arms; jeans on the legs; leather shoes with light
// soles. Painted by baking: every triangle is drawn in texture space and each
// texel is coloured from the bind-pose point of the body it shows, so the
// features land where the geometry is.

#include <cstdint>
#include <string>
#include <vector>

#include "character_mesh.h"

namespace astar::media {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // row-major from the top row, 3 bytes a pixel
};

constexpr int kSkinTextureSize = 512;

Image BakeSkinTexture(const CharacterMesh& mesh);

// The PNG file of an RGB image (empty when it cannot be encoded).
std::string EncodePng(const Image& image);

}  // namespace astar::media
