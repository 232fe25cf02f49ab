#pragma once
// The text writer: lines of text at pixel places in a colour, drawn over the
// scene and under the button panel (ImGui's background draw list). Usage:
//   writer.Begin(); writer.SetInsertionPos(5, 5); writer.SetForegroundColor(c);
//   writer.DrawTextLine("..."); ... writer.End();
// Each line moves the insertion point down by the line height.

#include <string_view>

struct ImFont;

namespace astar::front {

struct TextColor {
    float r, g, b, a;
};

class TextWriter {
public:
    TextWriter(ImFont* font, float lineHeight) : m_font(font), m_lineHeight(lineHeight) {}

    void Begin();  // needs an ImGui frame in progress
    void SetInsertionPos(int x, int y) {
        m_x = x;
        m_y = y;
    }
    void SetForegroundColor(const TextColor& color) { m_color = color; }
    void DrawTextLine(std::string_view text);
    void End();

private:
    ImFont* m_font;
    float m_lineHeight;
    int m_x = 0;
    int m_y = 0;
    TextColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_begun = false;
};

}  // namespace astar::front
