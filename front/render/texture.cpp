/*
 * Makes GL textures from image files or from pixels in memory. Load decodes the file and hands the
 * pixels to FromRgba, where the GL calls are made, so both ways give the same format, filtering
 * and wrapping. The decoded pixels live only until the upload has copied them.
 */
#include "texture.h"

#include <stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace astar::render {

std::unique_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = path + ": cannot open the texture file: " + std::strerror(errno);
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels gets the file's own count. A 2 x
    // 2 JPEG thus gives the 16 bytes FromRgba reads.
    stbi_uc* pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
    std::fclose(file);
    if (!pixels) {
        *error = path + ": not a readable image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::unique_ptr<Texture> texture = FromRgba(width, height, pixels, path);
    stbi_image_free(pixels);
    return texture;
}

std::unique_ptr<Texture> Texture::FromRgba(int width, int height, const std::uint8_t* rgba, std::string name) {
    std::unique_ptr<Texture> texture(new Texture());
    GLuint handle = 0;
    glGenTextures(1, &handle);
    texture->m_texture = GlTexture(handle);
    texture->m_width = width;
    texture->m_height = height;
    texture->m_name = std::move(name);

    // The first row in memory is the top of the image and texture coordinate
    // v = 0, as the effects and the floor's coordinates expect.
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads the smaller levels, so they are built once level 0 is
    // filled; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace astar::render
