#pragma once
// An ImGui context without any backend, for tests: the font atlas is built
// (as a renderer would), frames are begun and ended, and the mouse is moved
// and pressed by hand.

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

namespace astar::test {

class HeadlessImGui {
public:
    HeadlessImGui(float width, float height) : m_context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int atlasWidth = 0, atlasHeight = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(m_context); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    void Resize(float width, float height) { ImGui::GetIO().DisplaySize = ImVec2(width, height); }
    void MoveMouse(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }
    void SetButton(bool down) { ImGui::GetIO().MouseDown[0] = down; }

    // One frame with `build` between NewFrame and Render.
    void Frame(const std::function<void()>& build) {
        ImGui::NewFrame();
        build();
        ImGui::Render();
    }

    // The window of that title if it was drawn in the last frame (asked
    // between frames).
    static ImGuiWindow* Shown(const char* title) {
        ImGuiWindow* window = ImGui::FindWindowByName(title);
        return window && window->Active ? window : nullptr;
    }

private:
    ImGuiContext* m_context;
};

}  // namespace astar::test
