/*
 * Keeps texts with their expiry times: showing one prunes and appends, while the two readers only
 * filter, so an expired line stays stored until the next Show or Clear.
 */
#include "shell/screen_messages.h"

#include <algorithm>

namespace astar::front {

void ScreenMessages::Show(const std::string& text, double now) {
    if (text.empty()) return;
    std::erase_if(m_lines, [&](const Line& line) { return line.until <= now || line.text == text; });
    m_lines.push_back(Line{text, now + kSeconds});
    // With a fourth line and a limit of three, the range erased is just the first, oldest one.
    if (m_lines.size() > kMaxLines) m_lines.erase(m_lines.begin(), m_lines.end() - static_cast<long>(kMaxLines));
}

std::vector<std::string> ScreenMessages::Lines(double now) const {
    std::vector<std::string> lines;
    for (const Line& line : m_lines)
        if (now < line.until) lines.push_back(line.text);
    return lines;
}

std::string ScreenMessages::Newest(double now) const {
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
        if (now < it->until) return it->text;
    return {};
}

}  // namespace astar::front
