#pragma once
// Dear ImGui for the window: the context, its SDL and OpenGL 3 backends and
// the fonts. ImGui is only a drawing tool here: the mouse state it sees is
// the one the window's events carry (tracked from SDL events, not polled),
// so that scripted events and real ones look the same to it.

#include <SDL.h>

#include <string>

#include "platform/result.h"

struct ImFont;
struct ImDrawData;

namespace astar::front {

inline constexpr const char* kTextFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
inline constexpr const char* kButtonFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr float kTextCellHeight = 15.0f;   // the text panel's font cell height, pixels
inline constexpr float kButtonCellHeight = 14.0f; // the button captions' font

class GuiContext {
public:
    GuiContext() = default;
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // Needs the window's GL context current. A missing font is reported
    // (error trace) and returned as kResultNotFound.
    Result Create(SDL_Window* window, SDL_GLContext context);
    void Destroy();
    bool IsCreated() const { return m_created; }

    // Sees every window event first; never consumes one by itself.
    void ProcessEvent(const SDL_Event& event);
    void NewFrame();
    void Render();  // draws everything built since NewFrame
    // Render in two steps: Finish ends the frame and hands over what it
    // will draw (null when not created); Draw draws it.
    ImDrawData* Finish();
    void Draw(ImDrawData* data);

    ImFont* TextFont() const { return m_textFont; }
    ImFont* ButtonFont() const { return m_buttonFont; }

private:
    bool m_created = false;
    ImFont* m_textFont = nullptr;
    ImFont* m_buttonFont = nullptr;
    // Mouse as the events tell it.
    float m_mouseX = -1.0e9f;
    float m_mouseY = -1.0e9f;
    bool m_mouseDown[3] = {false, false, false};
    bool m_mousePressedThisFrame[3] = {false, false, false};
    int m_wheel = 0;
};

}  // namespace astar::front
