// The floor texture tool's picture: the same bytes every run, of mid
// brightness, and seamless when repeated.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "floor_texture.h"
#include "gl_test_context.h"

namespace astar::media {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Weighted brightness of one pixel, from 0 to 255 because the weights add up to 1. size is the row
// length in pixels: with size 4, the pixel x = 2, y = 1 starts at byte (1 * 4 + 2) * 3 = 18.
float Luminance(const std::vector<std::uint8_t>& rgb, int size, int x, int y) {
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 3];
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

TEST(FloorTexture, IsTheSameBytesEveryRun) {
    EXPECT_TRUE(GenerateFloorTexture() == GenerateFloorTexture());
    const std::string dir = render::test::ScratchDir();
    std::string error;
    ASSERT_TRUE(WriteFloorTexture(dir + "/floor_a.jpg", &error)) << error;
    ASSERT_TRUE(WriteFloorTexture(dir + "/floor_b.jpg", &error)) << error;
    const std::string a = ReadFile(dir + "/floor_a.jpg");
    // Without this, two files that could not be read would both be empty and count as equal.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == ReadFile(dir + "/floor_b.jpg"));
    // And the build's own file is that picture.
    EXPECT_TRUE(a == ReadFile(render::test::MediaDir() + "/floor.jpg"));
}

TEST(FloorTexture, IsAJpegOfMidBrightnessWithVisibleDetail) {
    int width = 0, height = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, so the buffer is width *
    // height * 3 bytes; channels still receives the file's own number.
    stbi_uc* pixels = stbi_load((render::test::MediaDir() + "/floor.jpg").c_str(), &width, &height, &channels, 3);
    ASSERT_TRUE(pixels) << stbi_failure_reason();
    // Copied and freed at once, so a failing ASSERT below can return without leaking the decoder's
    // buffer.
    const std::vector<std::uint8_t> rgb(pixels, pixels + width * height * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(width, kFloorTextureSize);
    ASSERT_EQ(height, kFloorTextureSize);
    double sum = 0, squares = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float l = Luminance(rgb, width, x, y);
            sum += l;
            squares += static_cast<double>(l) * l;
        }
    const double n = static_cast<double>(width) * height;
    const double mean = sum / n;
    // The mean of the squares less the square of the mean. For two pixels of 100 and 120 that is
    // 12200 - 12100 = 100, a deviation of 10.
    const double deviation = std::sqrt(squares / n - mean * mean);
    // Clearly darker than the white tiles, clearly lighter than the grey 0.2 block tops.
    EXPECT_GT(mean, 95.0);
    EXPECT_LT(mean, 160.0);
    EXPECT_GT(deviation, 6.0) << "a floor, not a flat colour";
}

TEST(FloorTexture, RepeatsWithoutASeam) {
    const int size = kFloorTextureSize;
    const std::vector<std::uint8_t> rgb = GenerateFloorTexture(size);
    // Across the wrap the step between neighbours is no larger than inside.
    double inside = 0, acrossX = 0, acrossY = 0;
    // Each turn compares one pair across the left and right edges and one across the top and
    // bottom, so both sums hold size steps.
    for (int i = 0; i < size; ++i) {
        acrossX += std::fabs(Luminance(rgb, size, size - 1, i) - Luminance(rgb, size, 0, i));
        acrossY += std::fabs(Luminance(rgb, size, i, size - 1) - Luminance(rgb, size, i, 0));
        for (int j = 0; j + 1 < size; ++j)
            inside += std::fabs(Luminance(rgb, size, j + 1, i) - Luminance(rgb, size, j, i)) +
                      std::fabs(Luminance(rgb, size, i, j + 1) - Luminance(rgb, size, i, j));
    }
    // The inner sum holds 2 * size * (size - 1) steps, and this division leaves the average weight
    // of size steps, the same as in the edge sums. With size 4, 24 steps divided by 6 count as 4.
    inside /= 2.0 * (size - 1);
    EXPECT_LT(acrossX, 1.5 * inside);
    EXPECT_LT(acrossY, 1.5 * inside);
}

TEST(FloorTexture, AnUnwritablePlaceIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_FALSE(WriteFloorTexture("/nonexistent-folder/floor.jpg", &error));
    EXPECT_EQ(error, "/nonexistent-folder/floor.jpg: cannot write the floor texture");
}

}  // namespace
}  // namespace astar::media
