// Textures from image files: the errors a user sees and the pixels a
// texture holds.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>

#include "gl_test_context.h"
#include "texture.h"

namespace astar::render::test {
namespace {

struct BadFile {
    const char* name;
    std::string bytes;  // written as the file; empty name part means no file
    const char* error;
};

TEST(Texture, AMissingOrUnreadableFileIsAnErrorNamingTheFile) {
    // The explicit length 10 is needed because the bytes hold a zero: built from a plain C string,
    // the text would end after four bytes.
    const std::string jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    const BadFile cases[] = {
        {"missing.jpg", "", ": cannot open the texture file: No such file or directory"},
        {"empty.jpg", "\x01", ": not a readable image ("},
        {"text.jpg", "this is not an image at all\n", ": not a readable image ("},
        {"cut.jpg", jpegStart, ": not a readable image ("},
    };
    for (const BadFile& c : cases) {
        const std::string path = ScratchDir() + "/" + c.name;
        // Clears what an earlier run may have left, so that the missing case really meets no file.
        std::remove(path.c_str());
        // Empty bytes write nothing at all, while the single byte 1 is a marker for creating a
        // file of length zero.
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << (c.bytes == "\x01" ? "" : c.bytes);
        std::string error;
        EXPECT_FALSE(Texture::Load(path, &error)) << c.name;
        // rfind with position 0 matches only at the start, so the message must begin with the path
        // and the listed text; the reason after the open bracket is left free.
        EXPECT_EQ(error.rfind(path + c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST(Texture, HoldsTheImageWithItsTopRowFirst) {
    // 3 x 2: red, green, blue over white, black, grey.
    const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    const std::string path = ScratchDir() + "/three_by_two.png";
    // The last argument is the row stride: 3 pixels of 3 bytes are 9.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 2, 3, rgb, 9));
    std::string error;
    std::unique_ptr<Texture> texture = Texture::Load(path, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->GetWidth(), 3);
    EXPECT_EQ(texture->GetHeight(), 2);
    std::uint8_t stored[3 * 2 * 4] = {};
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int i = 0; i < 6; ++i) {
        // The source has 3 bytes a pixel and the read-back 4, so pixel 3, the white one, compares
        // stored[12..14] with rgb[9..11].
        for (int c = 0; c < 3; ++c) EXPECT_EQ(stored[i * 4 + c], rgb[i * 3 + c]) << "pixel " << i << " channel " << c;
        EXPECT_EQ(stored[i * 4 + 3], 255) << "opaque";
    }
}

TEST(Texture, TheBuiltFloorTextureLoads) {
    std::string error;
    std::unique_ptr<Texture> floor = Texture::Load(MediaDir() + "/floor.jpg", &error);
    ASSERT_TRUE(floor) << error;
    EXPECT_EQ(floor->GetWidth(), 512);
    EXPECT_EQ(floor->GetHeight(), 512);
}

}  // namespace
}  // namespace astar::render::test
