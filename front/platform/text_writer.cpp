/*
 * Queues each text line on ImGui's background draw list at the current position, then moves down;
 * outside Begin and End, or without a font, it does nothing.
 */
#include "platform/text_writer.h"

#include <imgui.h>

namespace astar::front {

void TextWriter::Begin() { m_begun = true; }

void TextWriter::DrawTextLine(std::string_view text) {
    if (!m_begun || !m_font) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImU32 color = ImGui::GetColorU32(ImVec4(m_color.r, m_color.g, m_color.b, m_color.a));
    draw->AddText(m_font, m_lineHeight, ImVec2(static_cast<float>(m_x), static_cast<float>(m_y)), color,
                  text.data(), text.data() + text.size());
    // The fraction is dropped: a height of 17.5 advances 17 pixels.
    m_y += static_cast<int>(m_lineHeight);
}

void TextWriter::End() { m_begun = false; }

}  // namespace astar::front
