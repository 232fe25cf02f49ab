#pragma once
// A 2D texture from an image file (JPEG, PNG and the other formats stb_image
// reads), RGBA8 with mipmaps, repeated at its edges.

#include <cstdint>
#include <memory>
#include <string>

#include "gl_program.h"

namespace astar::render {

class Texture {
public:
    // Needs a current GL context. A missing or unreadable file returns null
    // and sets *error to a message that starts with the path.
    static std::unique_ptr<Texture> Load(const std::string& path, std::string* error);
    // rgba: width * height * 4 bytes, top row first.
    static std::unique_ptr<Texture> FromRgba(int width, int height, const std::uint8_t* rgba, std::string name);

    GLuint GetHandle() const { return m_texture.Get(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::string& GetName() const { return m_name; }

private:
    Texture() = default;

    GlTexture m_texture;
    int m_width = 0;
    int m_height = 0;
    std::string m_name;
};

}  // namespace astar::render
