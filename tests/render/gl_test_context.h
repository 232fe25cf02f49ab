#pragma once
// What the renderer's tests run on: an X server of their own (Xvfb on a free
// display, always, with software GL), a hidden SDL2 window with a GL 3.3 core
// context, offscreen render targets, images read back top row first, and
// PNG files of what was drawn.

#include "platform/gl_api.h"

#include <array>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace astar::render::test {

// Starts Xvfb with -displayfd, so the server itself picks a free display,
// and points DISPLAY at it; stops it on destruction.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    bool Start(std::string* error);

private:
    pid_t m_pid = -1;
};

// The one GL context of the test run.
class GlTestContext {
public:
    GlTestContext() = default;
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;
    bool Create(std::string* error);

private:
    void* m_window = nullptr;
    void* m_context = nullptr;
    bool m_sdl = false;
};

struct Pixel {
    int r, g, b;
};

// RGB pixels, top row first: At(x, y) is window pixel x from the left, y
// from the top, as a screenshot shows it. A pixel outside the image throws
// std::out_of_range naming it (a test that asks for one fails there).
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    Pixel At(int x, int y) const;
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The largest difference of one channel between two pixels.
int ChannelDistance(const Pixel& a, const Pixel& b);
std::string Describe(const Pixel& p);  // "(r, g, b)"

// A framebuffer of RGBA8 colour and 24-bit depth with 8-bit stencil.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    void Bind() const;
    Image Read() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width, m_height;
    GLuint m_framebuffer = 0, m_color = 0, m_depth = 0;
};

// Writes image as <screenshot dir>/<name>.png; returns the path.
std::string SaveScreenshot(const Image& image, const std::string& name);

// Folder of the media files the build made (Troupe.fx, floor.jpg).
std::string MediaDir();
// A scratch folder of this test run inside the build tree.
std::string ScratchDir();

}  // namespace astar::render::test
