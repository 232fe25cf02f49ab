#pragma once
// Dear ImGui for the window: the context, its SDL and OpenGL 3 backends and
// the fonts. ImGui is only a drawing tool here: the mouse state it sees is
// the one the window's events carry (tracked from SDL events, not polled),
// so that scripted events and real ones look the same to it.

#include <SDL.h>

#include <string>

#include "platform/media_search.h"
#include "platform/result.h"

struct ImFont;
struct ImFontAtlas;
struct ImDrawData;

namespace astar::front {

// The fonts are media files: the build copies the installed ones into its
// media folder. On the desktop, when the media search has no copy, the
// installed font itself is read; a browser has no installed fonts.
inline constexpr const char* kTextFontName = "LiberationSans-Bold.ttf";
inline constexpr const char* kButtonFontName = "LiberationSans-Regular.ttf";
#ifdef __EMSCRIPTEN__
inline constexpr const char* kInstalledFontDir = "";
#else
inline constexpr const char* kInstalledFontDir = "/usr/share/fonts/truetype/liberation2/";
#endif
inline constexpr float kTextCellHeight = 15.0f;   // the text panel's font cell height, pixels
inline constexpr float kButtonCellHeight = 14.0f; // the button captions' font

// The text and button fonts, and the files they were read from.
struct GuiFonts {
    ImFont* text = nullptr;
    ImFont* button = nullptr;
    std::string textPath;
    std::string buttonPath;
};

// Adds the text and button fonts to atlas (ImGui's context must exist): each
// through the media search, else from installedDir (when not empty). A font found nowhere is reported (error
// trace, naming the file and where it was looked for) and returned as
// kResultNotFound; a file that is no font as kResultFail.
Result LoadGuiFonts(ImFontAtlas& atlas, const MediaSearch& media, const std::string& installedDir, GuiFonts& fonts);

class GuiContext {
public:
    GuiContext() = default;
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // Needs the window's GL context current. The fonts are found as
    // LoadGuiFonts finds them; a missing font is reported (error trace)
    // and returned as kResultNotFound.
    Result Create(SDL_Window* window, SDL_GLContext context, const MediaSearch& media);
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
};

}  // namespace astar::front
