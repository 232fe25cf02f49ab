#pragma once
// A PNG read with stb_image, RGB, top row first, for checking pixels. A
// pixel asked for outside the picture (a missing or resized screenshot)
// fails the test once and reads as a colour no check matches, rather than
// reading past the buffer.

#include <gtest/gtest.h>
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
        if (!Contains(x, y)) {
            if (!m_reported)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the " << m_width << " x " << m_height
                              << " picture";
            m_reported = true;
            return {-1000, -1000, -1000};
        }
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    mutable bool m_reported = false;
};

// Two pictures of the same size; a failure naming both sizes otherwise.
inline ::testing::AssertionResult SameSize(const PngImage& a, const PngImage& b) {
    if (a.Width() == b.Width() && a.Height() == b.Height() && a.Width() > 0 && a.Height() > 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.Width() << " x " << a.Height() << " against " << b.Width() << " x "
                                         << b.Height();
}

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace astar::e2e
