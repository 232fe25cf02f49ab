/*
 * Gives render tests a display, a GL context and pixels they can compare. The order matters:
 * XvfbServer::Start sets DISPLAY, which SDL reads when GlTestContext::Create opens its window, and
 * OffscreenTarget makes GL calls from its constructor on, so it needs that context current. Read
 * turns a target's framebuffer into an Image, which the pixel helpers and SaveScreenshot work on.
 * Start and Create report failure by returning false with a text in *error, and leave what they
 * had already made to the destructors.
 */
#include "gl_test_context.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace astar::render::test {

XvfbServer::~XvfbServer() {
    // Without this check a server that was never started would pass -1 to kill, which signals
    // every process the user may signal.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Blocks until the server has exited and reaps it, so no zombie is left.
    waitpid(m_pid, &status, 0);
}

bool XvfbServer::Start(std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The child inherits the pipe's write end under the same number, so the number can be passed
    // as text.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end: otherwise read could not report end of file if Xvfb
    // died early, and the loop below would sit out its timeout.
    close(fds[1]);
    // posix_spawnp returns the error number itself, hence strerror(spawned) and not errno.
    if (spawned != 0) {
        close(fds[0]);
        m_pid = -1;
        *error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return false;
    }
    // Xvfb writes the display number and a newline once it accepts clients.
    std::string display;
    pollfd ready{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline. The 20 seconds limit
    // each wait, not the whole loop.
    while (display.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        display.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // m_pid stays set here, so the destructor still stops a server that started but never
    // answered.
    if (display.find('\n') == std::string::npos) {
        *error = "Xvfb did not report a display";
        return false;
    }
    // Cuts the newline and anything after it: "99\n" gives DISPLAY=":99".
    display.resize(display.find('\n'));
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}

GlTestContext::~GlTestContext() {
    // The context goes before the window it was created for.
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    // SDL_Quit is left out on purpose: it unloads the GL libraries, and the
    // leak checker could then no longer tell which library a leak came from.
    (void)m_sdl;
}

bool GlTestContext::Create(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    m_sdl = true;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("astar-render-tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    m_window = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = std::string("SDL_GL_CreateContext (OpenGL 3.3 core): ") + SDL_GetError();
        return false;
    }
    // Stored before the version check, so a context that turns out too old is still deleted by the
    // destructor.
    m_context = context;
    // epoxy reports 10 * major + minor, so 3.3 is 33. It asks the current context, which
    // SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        *error = "OpenGL 3.3 is not available";
        return false;
    }
    return true;
}

Pixel Image::At(int x, int y) const {
    if (!Contains(x, y))
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " is outside the " +
                                std::to_string(width) + " x " + std::to_string(height) + " image");
    // Three bytes per pixel, rows without padding: in an image 64 wide, pixel (2, 1) starts at
    // byte (1 * 64 + 2) * 3 = 198.
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

int ChannelDistance(const Pixel& a, const Pixel& b) {
    // The channels are ints, so the differences can go negative before abs: (10, 20, 30) against
    // (12, 15, 30) gives 5.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string Describe(const Pixel& p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p.r, p.g, p.b);
    return text;
}

// Leaves the new framebuffer bound. Depth and stencil share one renderbuffer, attached at the
// combined point.
OffscreenTarget::OffscreenTarget(int width, int height) : m_width(width), m_height(height) {
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
}

// Makes GL calls, so a target must be destroyed while the context still exists.
OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_color);
    glDeleteRenderbuffers(1, &m_depth);
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer); }

// Leaves this target bound. Alpha is dropped and the rows are flipped: with height 64, image row 0
// comes from GL row 63.
Image OffscreenTarget::Read() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.rgb.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
    // GL's first row is the bottom one.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            for (int c = 0; c < 3; ++c)
                image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3 +
                          static_cast<size_t>(c)] =
                    rgba[(static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) +
                          static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)];
    return image;
}

std::string SaveScreenshot(const Image& image, const std::string& name) {
    const std::string dir = ASTAR_RENDER_SCREENSHOT_DIR;
    // An existing folder only makes mkdir fail with EEXIST, which is harmless. Just the last level
    // is created, so the parent must exist.
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + name + ".png";
    stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3);
    return path;
}

std::string MediaDir() { return ASTAR_RENDER_MEDIA_DIR; }

std::string ScratchDir() {
    const std::string dir = ASTAR_RENDER_SCRATCH_DIR;
    mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace astar::render::test
