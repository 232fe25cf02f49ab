#include "platform/gui_context.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <sys/stat.h>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "platform/error_trace.h"

namespace astar::front {
namespace {

bool FileExists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

GuiContext::~GuiContext() { Destroy(); }

Result GuiContext::Create(SDL_Window* window, SDL_GLContext context) {
    if (m_created) return kResultOk;
    for (const char* path : {kTextFontPath, kButtonFontPath}) {
        if (!FileExists(path)) {
            return ASTAR_TRACE(kResultNotFound, "GuiContext::Create( window, context )",
                               std::string("Font file not found: ") + path +
                                   " (Debian package fonts-liberation2)");
        }
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program writes no files of its own
    io.LogFilename = nullptr;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    m_textFont = io.Fonts->AddFontFromFileTTF(kTextFontPath, kTextCellHeight, &config);
    m_buttonFont = io.Fonts->AddFontFromFileTTF(kButtonFontPath, kButtonCellHeight, &config);
    if (!m_textFont || !m_buttonFont) {
        ImGui::DestroyContext();
        return ASTAR_TRACE(kResultFail, "ImFontAtlas::AddFontFromFileTTF( path, size )",
                           std::string("Cannot read the fonts ") + kTextFontPath + " and " + kButtonFontPath);
    }
    ImGui::StyleColorsDark();
    // Plain shapes: anti-aliased edges multiply the triangles, and the
    // panel's rectangles need none.
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
        ImGui::DestroyContext();
        return ASTAR_TRACE(kResultFail, "ImGui_ImplSDL2_InitForOpenGL( window, context )");
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return ASTAR_TRACE(kResultFail, "ImGui_ImplOpenGL3_Init( \"#version 330 core\" )");
    }
    m_created = true;
    return kResultOk;
}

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
            if (down) m_mousePressedThisFrame[i] = true;
            break;
        }
        case SDL_WINDOWEVENT:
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
    io.MousePos = ImVec2(m_mouseX, m_mouseY);
    for (int i = 0; i < 3; ++i) {
        io.MouseDown[i] = m_mouseDown[i] || m_mousePressedThisFrame[i];
        m_mousePressedThisFrame[i] = false;
    }
    ImGui::NewFrame();
}

void GuiContext::Render() { Draw(Finish()); }

ImDrawData* GuiContext::Finish() {
    if (!m_created) return nullptr;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void GuiContext::Draw(ImDrawData* data) {
    if (m_created && data) ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace astar::front
