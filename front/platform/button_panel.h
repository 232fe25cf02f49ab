#pragma once
// The button panel: buttons with ids, captions and places inside one
// undecorated ImGui window, in the manner of the original framework's
// dialogs. The panel is the input path's consumer after the inspector (a
// button's letter is its command's key, command_table.h, and the command
// keys press it):
// - a left press on a button is taken (it picks nothing), and the release
//   on the same button fires it, within that event;
// - anything else is left for the next handler.
// Drawing is immediate: Render() builds the window from the buttons each frame.

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/input_events.h"

struct ImFont;

namespace astar::front {

struct PanelButton {
    int id;
    std::string caption;
    int x, y, width, height;  // within the panel, pixels
};

class ButtonPanel : public InputConsumer {
public:
    using EventCallback = std::function<void(int controlId)>;

    void SetCallback(EventCallback callback) { m_callback = std::move(callback); }
    void SetFont(ImFont* font) { m_font = font; }
    void AddButton(PanelButton button) { m_buttons.push_back(std::move(button)); }
    const std::vector<PanelButton>& Buttons() const { return m_buttons; }
    // A new place and size for the button with this id (a portrait window
    // folds the column into rows); nothing for an unknown id.
    void PlaceButton(int id, int x, int y, int width, int height);

    void SetLocation(int x, int y) {
        m_x = x;
        m_y = y;
    }
    void SetSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    int X() const { return m_x; }
    int Y() const { return m_y; }

    // True when the event was taken by the panel.
    bool OnPointer(const PointerEvent& event) override;
    // The same for an SDL event (a pointer's), with no modifier held.
    bool HandleEvent(const SDL_Event& event);
    // The button under window pixel (x, y), or null.
    const PanelButton* ButtonAt(int x, int y) const;
    // Needs an ImGui frame in progress.
    void Render();

private:
    void Fire(int id);

    EventCallback m_callback;
    ImFont* m_font = nullptr;
    std::vector<PanelButton> m_buttons;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    int m_pressedId = -1;  // the button the left press went down on
    bool m_leftCaptured = false;
};

}  // namespace astar::front
