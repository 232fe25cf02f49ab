#pragma once
// The floor texture: wooden planks, procedural and deterministic (the same
// bytes on every run), seamless when repeated, of mid brightness so that
// the grid's white tiles and grey blocks read clearly on it.

#include <cstdint>
#include <string>
#include <vector>

namespace astar::media {

constexpr int kFloorTextureSize = 512;
constexpr int kFloorTextureQuality = 90;  // JPEG quality

// size x size RGB pixels, top row first. size must be a multiple of 64.
std::vector<std::uint8_t> GenerateFloorTexture(int size = kFloorTextureSize);

// Writes the texture as a JPEG file; false with *error naming the file.
bool WriteFloorTexture(const std::string& path, std::string* error);

}  // namespace astar::media
