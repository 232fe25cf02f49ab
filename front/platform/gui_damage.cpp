/*
 * Describes a finished ImGui frame as bytes and pixel rectangles, and restricts its drawing to one
 * rectangle. GuiLayers converts display coordinates to framebuffer pixels and only reads the data;
 * ClipDrawData converts the other way and changes the commands in place. Since the clip rectangles
 * are among the recorded bytes, layers that should describe the uncut frame must be taken before
 * clipping.
 */
#include "platform/gui_damage.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace astar::front {
namespace {

// Copies raw memory, so T must be plain data without padding, whose bytes could differ between
// equal values.
template <typename T>
void AppendBytes(std::vector<std::uint8_t>& bytes, const T* data, size_t count) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + count * sizeof(T));
}

}  // namespace

std::vector<GuiLayer> GuiLayers(const ImDrawData& data) {
    std::vector<GuiLayer> layers;
    // A negative count would turn into a huge size_t, hence the floor of zero.
    layers.reserve(static_cast<size_t>(std::max(data.CmdListsCount, 0)));
    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        GuiLayer layer;
        AppendBytes(layer.bytes, list.VtxBuffer.Data, static_cast<size_t>(list.VtxBuffer.Size));
        AppendBytes(layer.bytes, list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Field by field: a command's padding is not part of what it draws.
            AppendBytes(layer.bytes, &cmd.ClipRect, 1);
            AppendBytes(layer.bytes, &cmd.TextureId, 1);
            AppendBytes(layer.bytes, &cmd.VtxOffset, 1);
            AppendBytes(layer.bytes, &cmd.IdxOffset, 1);
            AppendBytes(layer.bytes, &cmd.ElemCount, 1);
            // Only the presence of a callback is recorded, not its address.
            const bool callback = cmd.UserCallback != nullptr;
            AppendBytes(layer.bytes, &callback, 1);
        }
        // Where the list can draw: its vertices' box, within its clip rectangles.
        ImVec2 low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
        // Starting from inverted infinities, a list without vertices keeps low above high, fails
        // the test below and leaves the layer's rectangle at its default.
        for (const ImDrawVert& v : list.VtxBuffer) {
            low = ImVec2(std::min(low.x, v.pos.x), std::min(low.y, v.pos.y));
            high = ImVec2(std::max(high.x, v.pos.x), std::max(high.y, v.pos.y));
        }
        // ClipRect holds left, top, right and bottom in x, y, z and w. The result is one box
        // around all the clip rectangles, so it may also cover gaps between them.
        ImVec2 clipLow(INFINITY, INFINITY), clipHigh(-INFINITY, -INFINITY);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            clipLow = ImVec2(std::min(clipLow.x, cmd.ClipRect.x), std::min(clipLow.y, cmd.ClipRect.y));
            clipHigh = ImVec2(std::max(clipHigh.x, cmd.ClipRect.z), std::max(clipHigh.y, cmd.ClipRect.w));
        }
        low = ImVec2(std::max(low.x, clipLow.x), std::max(low.y, clipLow.y));
        high = ImVec2(std::min(high.x, clipHigh.x), std::min(high.y, clipHigh.y));
        if (low.x < high.x && low.y < high.y) {
            // Converting a float beyond int's range is undefined, so the value is clamped first.
            const auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
            // With offset 0 and scale 2, x from 10.3 to 20.6 becomes 20.6 to 41.2, rounds outwards
            // to 20 and 42, and widens to 19 and 43.
            layer.rect = {pixel(std::floor((low.x - offset.x) * scale.x)) - 1,
                          pixel(std::floor((low.y - offset.y) * scale.y)) - 1,
                          pixel(std::ceil((high.x - offset.x) * scale.x)) + 1,
                          pixel(std::ceil((high.y - offset.y) * scale.y)) + 1};
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

// With scale 2 and offset 0, a left edge at pixel 100 becomes 50 in display coordinates. Clip
// rectangles only shrink here, so a second call leaves the overlap of both rectangles.
void ClipDrawData(ImDrawData& data, const ScreenRect& rect) {
    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    const float x0 = static_cast<float>(rect.x0) / scale.x + offset.x, y0 = static_cast<float>(rect.y0) / scale.y + offset.y;
    const float x1 = static_cast<float>(rect.x1) / scale.x + offset.x, y1 = static_cast<float>(rect.y1) / scale.y + offset.y;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
            cmd.ClipRect.x = std::max(cmd.ClipRect.x, x0);
            cmd.ClipRect.y = std::max(cmd.ClipRect.y, y0);
            cmd.ClipRect.z = std::min(cmd.ClipRect.z, x1);
            cmd.ClipRect.w = std::min(cmd.ClipRect.w, y1);
        }
    }
}

}  // namespace astar::front
