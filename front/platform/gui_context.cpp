#include "platform/gui_context.h"

#include <imgui.h>
#include <sys/stat.h>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "platform/error_trace.h"
#include "platform/gl_api.h"
#include "platform/page_pixels.h"

namespace astar::front {
namespace {

// Any entry that stat can reach counts; whether it really is a font shows only when the atlas
// reads it.
bool FileExists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

// Gives ImGui's button order, in which right is 1 and middle is 2, while SDL numbers middle 2 and
// right 3. Other buttons give -1, which must be tested before indexing the three-element arrays.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

Result LoadGuiFonts(ImFontAtlas& atlas, const MediaSearch& media, const std::string& installedDir, GuiFonts& fonts) {
    std::string paths[2];
    const char* names[2] = {kTextFontName, kButtonFontName};
    for (int i = 0; i < 2; ++i) {
        if (Succeeded(media.Find(names[i], paths[i]))) continue;
        std::string looked = media.FolderList();
        if (!installedDir.empty()) {
            const std::string installed = installedDir + names[i];
            if (FileExists(installed.c_str())) {
                paths[i] = installed;
                continue;
            }
            looked += ", " + installedDir;
        }
        return ASTAR_TRACE(kResultNotFound, "LoadGuiFonts( atlas, media, installedDir, fonts )",
                           std::string("Font file not found: ") + names[i] + " (looked in " + looked +
                               "; Debian package fonts-liberation2)");
    }
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    // Rasterised for the backing store's pixels (a browser's pixel ratio);
    // GuiContext::Create scales them back to their size in the program's.
    const float scale = PagePixelScale();
    fonts.text = atlas.AddFontFromFileTTF(paths[0].c_str(), kTextCellHeight * scale, &config);
    fonts.button = atlas.AddFontFromFileTTF(paths[1].c_str(), kButtonCellHeight * scale, &config);
    if (!fonts.text || !fonts.button) {
        return ASTAR_TRACE(kResultFail, "ImFontAtlas::AddFontFromFileTTF( path, size )",
                           "Cannot read the fonts " + paths[0] + " and " + paths[1]);
    }
    fonts.textPath = paths[0];
    fonts.buttonPath = paths[1];
    return kResultOk;
}

GuiContext::~GuiContext() { Destroy(); }

Result GuiContext::Create(SDL_Window* window, SDL_GLContext context, const MediaSearch& media) {
    if (m_created) return kResultOk;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program writes no files of its own
    io.LogFilename = nullptr;
    GuiFonts fonts;
    if (const Result r = LoadGuiFonts(*io.Fonts, media, kInstalledFontDir, fonts); Failed(r)) {
        ImGui::DestroyContext();
        return r;
    }
    m_textFont = fonts.text;
    m_buttonFont = fonts.button;
    io.FontGlobalScale = 1.0f / PagePixelScale();
    ImGui::StyleColorsDark();
    // Plain shapes: anti-aliased edges multiply the triangles, and the
    // panel's rectangles need none.
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
        ImGui::DestroyContext();
        return ASTAR_TRACE(kResultFail, "ImGui_ImplSDL2_InitForOpenGL( window, context )");
    }
    // The backend takes the version line alone (it adds the newline and,
    // for GLSL ES, its own precision).
    const std::string prologue = GlslVersionPrologue();
    const std::string versionLine = prologue.substr(0, prologue.find('\n'));
    if (!ImGui_ImplOpenGL3_Init(versionLine.c_str())) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return ASTAR_TRACE(kResultFail, "ImGui_ImplOpenGL3_Init( \"" + versionLine + "\" )");
    }
    m_created = true;
    return kResultOk;
}

// The backends go before the ImGui context they are attached to, and the GL context must still be
// current because the OpenGL backend deletes its objects. The fonts die with the context's atlas,
// so their pointers are cleared.
void GuiContext::Destroy() {
    if (!m_created) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    m_created = false;
    m_textFont = m_buttonFont = nullptr;
}

void GuiContext::ProcessEvent(const SDL_Event& event) {
    if (!m_created) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
            m_mouseX = static_cast<float>(event.motion.x);
            m_mouseY = static_cast<float>(event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            m_mouseX = static_cast<float>(event.button.x);
            m_mouseY = static_cast<float>(event.button.y);
            const int i = ButtonIndex(event.button.button);
            if (i < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            m_mouseDown[i] = down;
            // This mark outlasts a release in the same frame; only NewFrame clears it.
            if (down) m_mousePressedThisFrame[i] = true;
            break;
        }
        case SDL_WINDOWEVENT:
            // A position this far outside the window keeps any widget from staying hovered after
            // the pointer has left.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) m_mouseX = m_mouseY = -1.0e9f;
            break;
        default:
            break;
    }
}

void GuiContext::NewFrame() {
    if (!m_created) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The events' mouse, not the polled one: a press and release within one
    // frame still shows as a press for that frame.
    ImGuiIO& io = ImGui::GetIO();
    // Two frames may read the same time where the clock is coarse or held
    // (a browser's timers); ImGui stops on a step that is not positive.
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1e-6f;
    io.MousePos = ImVec2(m_mouseX, m_mouseY);
    for (int i = 0; i < 3; ++i) {
        io.MouseDown[i] = m_mouseDown[i] || m_mousePressedThisFrame[i];
        m_mousePressedThisFrame[i] = false;
    }
    ImGui::NewFrame();
}

void GuiContext::Render() { Draw(Finish()); }

// The returned data belongs to ImGui and lasts until the next ImGui::NewFrame. Between Finish and
// Draw it can be examined or have its clip rectangles cut.
ImDrawData* GuiContext::Finish() {
    if (!m_created) return nullptr;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void GuiContext::Draw(ImDrawData* data) {
    if (m_created && data) ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace astar::front
