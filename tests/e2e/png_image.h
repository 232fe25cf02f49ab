#pragma once
// A PNG read with stb_image, RGB, top row first, for checking pixels.

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace astar::e2e {

struct Rgb {
    int r, g, b;
};

class PngImage {
public:
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &m_width, &m_height, &channels, 3);
        if (!data) return false;
        m_pixels.assign(data, data + static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
        stbi_image_free(data);
        return true;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace astar::e2e
