#pragma once
// The strip of messages at the bottom of the window: each line shown for a
// few seconds, the newest at the bottom, at most kMaxLines at once (an older
// line goes when a new one comes). A line equal to one shown is shown again
// from now rather than twice. Plain bookkeeping on the caller's clock.

#include <string>
#include <vector>

namespace astar::front {

class ScreenMessages {
public:
    static constexpr double kSeconds = 5.0;
    static constexpr size_t kMaxLines = 3;

    // Shows `text` from `now` for kSeconds.
    void Show(const std::string& text, double now);
    // The lines still shown at `now`, oldest first.
    std::vector<std::string> Lines(double now) const;
    // The newest line still shown, or empty.
    std::string Newest(double now) const;
    void Clear() { m_lines.clear(); }

private:
    struct Line {
        std::string text;
        double until;
    };
    std::vector<Line> m_lines;
};

}  // namespace astar::front
