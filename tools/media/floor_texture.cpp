#include "floor_texture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace astar::media {
namespace {

// Integer hash of a lattice point: the same on every machine and run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Unit(std::uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000); }

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a lattice of cellsX x cellsY cells that wraps around, so
// the texture repeats without a seam. x, y in lattice units.
float WrappedNoise(float x, float y, int cellsX, int cellsY, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const auto at = [&](int cx, int cy) {
        const int wx = ((cx % cellsX) + cellsX) % cellsX;
        const int wy = ((cy % cellsY) + cellsY) % cellsY;
        return Unit(Hash(static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy), seed));
    };
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

struct Color {
    float r, g, b;
};

// Warm mid browns; each plank takes one and varies it slightly.
constexpr Color kPlankColors[] = {
    {168, 118, 74}, {152, 104, 64}, {176, 128, 84}, {144, 98, 60}, {160, 112, 70}, {170, 124, 80},
};
constexpr int kPlankWidth = 64;  // pixels across a plank, per 512 pixels of texture
// Where each row's joints start, in eighths of the row's length.
constexpr int kJointOffsets[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::vector<std::uint8_t> GenerateFloorTexture(int size) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 3);
    const float unit = static_cast<float>(size) / 512.0f;  // pixels per pixel of the 512 design
    const int plankWidth = static_cast<int>(static_cast<float>(kPlankWidth) * unit);
    const int plankLength = size / 2;

    for (int y = 0; y < size; ++y) {
        const int row = y / plankWidth;
        const int across = y - row * plankWidth;  // 0 .. plankWidth-1 inside the plank
        const int offset = kJointOffsets[row % 8] * size / 8;
        for (int x = 0; x < size; ++x) {
            const int along = ((x - offset) % size + size) % size;
            const int plank = along / plankLength;
            const int alongPlank = along - plank * plankLength;
            const std::uint32_t plankSeed = Hash(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(plank), 7u);
            const Color base = kPlankColors[plankSeed % (sizeof kPlankColors / sizeof kPlankColors[0])];
            const float tone = 0.92f + 0.16f * Unit(Hash(plankSeed, 1u, 3u));

            // Grain: rings that run along the plank, bent by noise; the
            // noise lattice wraps with the texture.
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            const std::uint32_t grainSeed = plankSeed & 0xffffu;
            const float bend = WrappedNoise(u * 4.0f, v * 32.0f, 4, 32, grainSeed) * 10.0f +
                               WrappedNoise(u * 16.0f, v * 64.0f, 16, 64, grainSeed + 1u) * 2.0f;
            const float ring = static_cast<float>(across) / (4.5f * unit) + bend;
            const float ringFrac = ring - std::floor(ring);
            const float grain = 1.0f - 0.14f * Smooth(std::clamp(1.0f - std::fabs(ringFrac - 0.5f) * 4.0f, 0.0f, 1.0f));
            const float mottle = 0.94f + 0.12f * WrappedNoise(u * 8.0f, v * 8.0f, 8, 8, 99u);
            const float fine = 0.97f + 0.06f * Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 5u));

            float shade = tone * grain * mottle * fine;
            // Dark seams between planks and at the joints, with a soft edge.
            const int seamAcross = std::min(across, plankWidth - 1 - across);
            const int seamAlong = std::min(alongPlank, plankLength - 1 - alongPlank);
            const int seam = std::min(seamAcross, seamAlong);
            const float seamPixels = static_cast<float>(seam) / unit;
            if (seamPixels < 1.0f)
                shade *= 0.45f;
            else if (seamPixels < 3.0f)
                shade *= 0.85f + 0.05f * (seamPixels - 1.0f);

            std::uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 3];
            out[0] = static_cast<std::uint8_t>(std::clamp(base.r * shade, 0.0f, 255.0f));
            out[1] = static_cast<std::uint8_t>(std::clamp(base.g * shade, 0.0f, 255.0f));
            out[2] = static_cast<std::uint8_t>(std::clamp(base.b * shade, 0.0f, 255.0f));
        }
    }
    return pixels;
}

bool WriteFloorTexture(const std::string& path, std::string* error) {
    const std::vector<std::uint8_t> pixels = GenerateFloorTexture(kFloorTextureSize);
    if (!stbi_write_jpg(path.c_str(), kFloorTextureSize, kFloorTextureSize, 3, pixels.data(), kFloorTextureQuality)) {
        *error = path + ": cannot write the floor texture";
        return false;
    }
    return true;
}

}  // namespace astar::media
