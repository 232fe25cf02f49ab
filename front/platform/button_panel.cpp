/*
 * Keeps a list of buttons placed relative to the panel's corner, tests pointer events against them
 * and draws them afresh each frame. A left press records the button's id and captures the left
 * button; the matching release clears both and runs the callback if it lands on a button with that
 * id. Drawing reads the same list and the recorded id, so the look and the hit test follow one set
 * of rectangles. Input does not go through ImGui's widgets: ImGui supplies the window, the mouse
 * state for highlighting and the draw list.
 */
#include "platform/button_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "platform/sdl_input.h"

namespace astar::front {
namespace {

ImU32 Gray(float level, float alpha) { return ImGui::GetColorU32(ImVec4(level, level, level, alpha)); }

}  // namespace

// Left and top edges are inside, right and bottom are not: a button at 10 with width 20 covers
// pixels 10 to 29, so adjoining buttons never share a pixel. Where buttons overlap, the one added
// first wins. The pointer leads into m_buttons and is invalidated when adding a button reallocates
// the vector.
const PanelButton* ButtonPanel::ButtonAt(int x, int y) const {
    for (const PanelButton& b : m_buttons) {
        const int left = m_x + b.x;
        const int top = m_y + b.y;
        if (x >= left && x < left + b.width && y >= top && y < top + b.height) return &b;
    }
    return nullptr;
}

void ButtonPanel::PlaceButton(int id, int x, int y, int width, int height) {
    for (PanelButton& b : m_buttons)
        if (b.id == id) {
            b.x = x;
            b.y = y;
            b.width = width;
            b.height = height;
        }
}

void ButtonPanel::Fire(int id) {
    if (m_callback) m_callback(id);
}

bool ButtonPanel::HandleEvent(const SDL_Event& event) {
    const TranslatedInput in = TranslateSdlEvent(event, kModNone);
    if (in.pointer) return OnPointer(*in.pointer);
    return false;
}

bool ButtonPanel::OnPointer(const PointerEvent& event) {
    if (event.button != PointerButton::Left) return false;
    if (event.phase == PointerPhase::Press) {
        const PanelButton* b = ButtonAt(event.x, event.y);
        if (!b) return false;
        // The id is kept rather than the pointer, so the press still matches if the button list is
        // rearranged before the release.
        m_pressedId = b->id;
        m_leftCaptured = true;
        return true;
    }
    if (event.phase == PointerPhase::Release) {
        // A release whose press began outside the panel belongs to another consumer.
        if (!m_leftCaptured) return false;
        m_leftCaptured = false;
        const PanelButton* b = ButtonAt(event.x, event.y);
        const int pressed = m_pressedId;
        // The press state is cleared before the callback runs, so a callback that comes back into
        // the panel finds no press pending.
        m_pressedId = -1;
        if (b && b->id == pressed) Fire(pressed);
        // The release is taken even when it fires nothing, because its press was taken too.
        return true;
    }
    return false;
}

void ButtonPanel::Render() {
    // The window is tall enough for every button: the last row reaches past
    // the panel's nominal height, and a button must never be cut off.
    int contentHeight = m_height;
    int contentWidth = m_width;
    for (const PanelButton& b : m_buttons) {
        contentHeight = std::max(contentHeight, b.y + b.height);
        contentWidth = std::max(contentWidth, b.x + b.width);
    }
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m_x), static_cast<float>(m_y)));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(contentWidth), static_cast<float>(contentHeight)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##button-panel", nullptr, flags);
    if (m_font) ImGui::PushFont(m_font);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRectFullScreen();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool leftDown = ImGui::GetIO().MouseDown[0];
    for (const PanelButton& b : m_buttons) {
        const ImVec2 min(origin.x + static_cast<float>(b.x), origin.y + static_cast<float>(b.y));
        const ImVec2 max(min.x + static_cast<float>(b.width), min.y + static_cast<float>(b.height));
        const bool hovered = mouse.x >= min.x && mouse.x < max.x && mouse.y >= min.y && mouse.y < max.y;
        // Dragging off a held button drops the pressed look, and returning restores it, matching
        // what a release there would do.
        const bool pressed = hovered && leftDown && m_pressedId == b.id;
        const float level = pressed ? 0.15f : (hovered ? 0.45f : 0.30f);
        // Square corners and a one-pixel frame keep the panel to a few
        // triangles: every one costs time on a software renderer.
        draw->AddRectFilled(min, max, Gray(level, 0.80f));
        draw->AddRect(min, max, Gray(0.85f, 0.90f));
        // The caption is centred; one wider than the button is drawn a
        // little smaller so that it fits.
        ImFont* font = ImGui::GetFont();
        float fontSize = ImGui::GetFontSize();
        ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, b.caption.c_str());
        const float room = static_cast<float>(b.width) - 6.0f;
        if (size.x > room && size.x > 0.0f) {
            // With a width of 100 the room is 94; a caption 120 wide at size 20 is drawn at about
            // 15.7.
            fontSize *= room / size.x;
            size = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, b.caption.c_str());
        }
        // Rounding down to whole pixels keeps the glyphs from being blurred by a fractional
        // position.
        const ImVec2 at(std::floor(min.x + (static_cast<float>(b.width) - size.x) * 0.5f),
                        std::floor(min.y + (static_cast<float>(b.height) - size.y) * 0.5f));
        draw->AddText(font, fontSize, at, Gray(1.0f, 1.0f), b.caption.c_str());
    }
    draw->PopClipRect();
    if (m_font) ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace astar::front
