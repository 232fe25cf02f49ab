/*
 * Draws at most one of three aids over the scene: the help overlay, the first steps card or the
 * hint line. DrawScreenAids picks it and passes ImGui's foreground draw list down to the drawing
 * functions, which measure their text first and then place it in window pixels. The help has two
 * layouts, side-by-side columns for a wide window and a single stack for portrait. Nothing is kept
 * between frames, so a resized window is laid out afresh.
 */
#include "demo/screen_aids_drawing.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/web_page.h"
#include "shell/controls.h"
#include "shell/portrait_layout.h"

namespace astar::front {
namespace {

// GetColorU32 also multiplies the alpha by that of the current ImGui style, so a faded style fades
// these aids too.
ImU32 Colour(float r, float g, float b, float a) { return ImGui::GetColorU32(ImVec4(r, g, b, a)); }

// The huge maximum width and the wrap width of 0 keep the text from being cut or wrapped, so the
// result is its natural width at this size.
float TextWidth(ImFont* font, float size, const std::string& text) {
    return font->CalcTextSizeA(size, 1.0e6f, 0.0f, text.c_str()).x;
}

// In portrait the help's columns would overlap: they go one below the
// other across the whole width, the text as small as makes them fit, and
// the browser's keys wrap.
void DrawPortraitHelp(ImDrawList* draw, ImFont* font, float line, int width, int height) {
    const ImU32 white = Colour(1.0f, 1.0f, 1.0f, 1.0f);
    const ImU32 heading = Colour(1.0f, 0.85f, 0.2f, 1.0f);
    const ImU32 key = Colour(0.6f, 0.85f, 1.0f, 1.0f);
    constexpr float kMargin = 8.0f;
    const std::vector<std::vector<HelpLine>> columns = HelpColumns();
    // The title; the browser's keys, wrapped into as many as four lines on a
    // phone's width, and their gap.
    float lines = 1.0f + (kInBrowserPage ? 4.5f : 0.0f);
    // Headings count as lines too, since each entry moves y down by one text size below.
    for (const std::vector<HelpLine>& column : columns) lines += static_cast<float>(column.size());
    // The text shrinks to fit but never grows beyond the usual line height. With height 824 and 50
    // lines, (824 - 24) / 50 = 16, so a line height of 18 becomes 16 and one of 14 stays. The 24
    // pixels cover the 8 above the title and the 4 before the browser's keys, with some to spare.
    const float size = std::min(line, (static_cast<float>(height) - 24.0f) / lines);
    const float wrap = static_cast<float>(width) - 2.0f * kMargin;
    draw->AddText(font, size, ImVec2(kMargin, 8.0f), white, kHelpTitle, nullptr, wrap);
    float y = 8.0f + size;
    float keyWidth = 0.0f;
    // One key width is taken over all columns, so the descriptions line up down the whole stack.
    // Headings are left out because they have no description beside them.
    for (const std::vector<HelpLine>& column : columns)
        for (const HelpLine& l : column)
            if (!l.heading) keyWidth = std::max(keyWidth, TextWidth(font, size, l.key));
    for (const std::vector<HelpLine>& column : columns)
        for (const HelpLine& l : column) {
            if (l.heading) {
                draw->AddText(font, size, ImVec2(kMargin, y), heading, l.key.c_str());
            } else {
                draw->AddText(font, size, ImVec2(kMargin + 6.0f, y), key, l.key.c_str());
                // Keys start 6 pixels in from the margin and descriptions 14 plus the widest key,
                // which leaves a gap of about 8 pixels. Rounding down starts the text on a whole
                // pixel.
                draw->AddText(font, size, ImVec2(std::floor(kMargin + 14.0f + keyWidth), y), white,
                              l.description.c_str());
            }
            y += size;
        }
    if (kInBrowserPage) draw->AddText(font, size, ImVec2(kMargin, y + 4.0f), key, kHelpBrowserKeys, nullptr, wrap);
}

void DrawHelp(ImDrawList* draw, ImFont* font, float line, int width, int height) {
    const ImU32 white = Colour(1.0f, 1.0f, 1.0f, 1.0f);
    const ImU32 heading = Colour(1.0f, 0.85f, 0.2f, 1.0f);
    const ImU32 key = Colour(0.6f, 0.85f, 1.0f, 1.0f);
    // The dark backdrop is drawn before the layouts part, so both have it, and before any text,
    // since later items in a draw list cover earlier ones.
    draw->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(static_cast<float>(width), static_cast<float>(height)),
                        Colour(0.0f, 0.0f, 0.0f, 0.88f));
    if (IsPortrait(width, height)) {
        DrawPortraitHelp(draw, font, line, width, height);
        return;
    }
    constexpr float kMargin = 16.0f;
    draw->AddText(font, line, ImVec2(kMargin, 8.0f), white, kHelpTitle);
    const std::vector<std::vector<HelpLine>> columns = HelpColumns();
    // Only the left margin is taken off, and the rest is shared equally. A width of 1296 with 4
    // columns gives 320 each, starting at x = 16, 336, 656 and 976.
    const float columnWidth = (static_cast<float>(width) - kMargin) / static_cast<float>(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        const float x = kMargin + columnWidth * static_cast<float>(c);
        // Measured for each column on its own, unlike in portrait, so a long key pushes only its
        // own column's descriptions to the right.
        float keyWidth = 0.0f;
        for (const HelpLine& l : columns[c])
            if (!l.heading) keyWidth = std::max(keyWidth, TextWidth(font, line, l.key));
        float y = 8.0f + line + 6.0f;
        for (const HelpLine& l : columns[c]) {
            if (l.heading) {
                // Sets a group apart from the one above it by 4 extra pixels.
                y += 4.0f;
                draw->AddText(font, line, ImVec2(x, y), heading, l.key.c_str());
            } else {
                draw->AddText(font, line, ImVec2(x + 6.0f, y), key, l.key.c_str());
                draw->AddText(font, line, ImVec2(std::floor(x + 18.0f + keyWidth), y), white, l.description.c_str());
            }
            y += line;
        }
    }
    if (kInBrowserPage)
        draw->AddText(font, line * 0.85f, ImVec2(kMargin, static_cast<float>(height) - 2.0f * line - 8.0f), key,
                      kHelpBrowserKeys);
}

// The box is sized from its text, the widest line and the number of lines plus padding on each
// side, so changing the card's wording needs no change here.
void DrawCard(ImDrawList* draw, ImFont* font, float line, int width, int height) {
    const std::vector<std::string>& card = FirstStepsCard();
    float textWidth = 0.0f;
    for (const std::string& l : card) textWidth = std::max(textWidth, TextWidth(font, line, l));
    constexpr float kPad = 10.0f;
    const float w = textWidth + 2.0f * kPad;
    const float h = line * static_cast<float>(card.size()) + 2.0f * kPad;
    // Centred in the room left of the button panel (in portrait the panel
    // is below the grid: centred in the window).
    const float room = static_cast<float>(IsPortrait(width, height) ? width : PanelPlacement(width, height).x);
    // In a room of 1000 pixels a card 400 wide starts at x = 300. A card wider than the room
    // starts at 0, so the beginning of its lines stays visible.
    const float x0 = std::floor(std::max(0.0f, (room - w) * 0.5f));
    const float y0 = std::floor((static_cast<float>(height) - h) * 0.5f);  // clear of the hero at the start
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), Colour(0.0f, 0.0f, 0.0f, 0.75f));
    draw->AddRect(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), Colour(1.0f, 1.0f, 1.0f, 0.6f));
    float y = y0 + kPad;
    for (size_t i = 0; i < card.size(); ++i) {
        // The first line serves as the card's title and takes the yellow of the help's headings.
        const ImU32 colour = i == 0 ? Colour(1.0f, 0.85f, 0.2f, 1.0f) : Colour(1.0f, 1.0f, 1.0f, 1.0f);
        draw->AddText(font, line, ImVec2(x0 + kPad, y), colour, card[i].c_str());
        y += line;
    }
}

void DrawHint(ImDrawList* draw, ImFont* font, float line, int width, int height) {
    const float w = TextWidth(font, line, kHelpHintLine);
    const ImVec2 at(std::floor(static_cast<float>(width) - w - 6.0f), static_cast<float>(height) - line - 5.0f);
    // A black copy, one pixel right and down, goes first as a shadow, which keeps the white text
    // readable over light ground. In the other order it would cover the white.
    draw->AddText(font, line, ImVec2(at.x + 1.0f, at.y + 1.0f), Colour(0.0f, 0.0f, 0.0f, 1.0f), kHelpHintLine);
    draw->AddText(font, line, at, Colour(1.0f, 1.0f, 1.0f, 1.0f), kHelpHintLine);
}

}  // namespace

void DrawScreenAids(const ScreenAids& aids, ImFont* font, float lineHeight, int width, int height) {
    if (!font || (!aids.help && !aids.card && !aids.hint)) return;
    // The foreground list is rendered above every ImGui window, so panels cannot hide the aids.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    // Help wins over the card, and the card over the hint, when several flags are set, so the aids
    // do not overlap.
    if (aids.help) {
        DrawHelp(draw, font, lineHeight, width, height);
        return;
    }
    if (aids.card) {
        DrawCard(draw, font, lineHeight, width, height);
        return;
    }
    DrawHint(draw, font, lineHeight, width, height);
}

}  // namespace astar::front
