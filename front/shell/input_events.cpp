/*
 * Converts modifier sets and pointer buttons to and from text through two small tables, and passes
 * input events along an ordered chain of consumers. A pointer or key event stops at the first
 * consumer that takes it, while a loss of focus reaches them all.
 */
#include "shell/input_events.h"

#include <array>
#include <utility>

namespace astar::front {
namespace {

// The order here is the order in which ModifiersName writes the names.
constexpr std::array<std::pair<Modifiers, std::string_view>, 3> kModifierNames = {{
    {kModShift, "shift"},
    {kModCtrl, "ctrl"},
    {kModAlt, "alt"},
}};

constexpr std::array<std::pair<PointerButton, std::string_view>, 3> kButtonNames = {{
    {PointerButton::Left, "left"},
    {PointerButton::Right, "right"},
    {PointerButton::Middle, "middle"},
}};

}  // namespace

std::string ModifiersName(Modifiers mods) {
    std::string name;
    for (const auto& [bit, text] : kModifierNames) {
        if ((mods & bit) == 0) continue;
        if (!name.empty()) name += '+';
        name += text;
    }
    return name;
}

std::optional<Modifiers> ModifiersFromName(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Modifiers mods = kModNone;
    size_t start = 0;
    // The <= lets a trailing '+' yield one last empty part: for "ctrl+" start becomes 5, the size,
    // and the empty part matches no name, so the text is refused. After a real last part start is
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('+', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        Modifiers bit = kModNone;
        for (const auto& [b, name] : kModifierNames)
            if (SameNameIgnoringCase(part, name)) bit = b;
        if (bit == kModNone || (mods & bit) != 0) return std::nullopt;
        mods |= bit;
        start = end + 1;
    }
    return mods;
}

std::string_view PointerButtonName(PointerButton button) {
    for (const auto& [b, name] : kButtonNames)
        if (b == button) return name;
    return "";
}

std::optional<PointerButton> PointerButtonFromName(std::string_view name) {
    for (const auto& [b, text] : kButtonNames)
        if (SameNameIgnoringCase(name, text)) return b;
    return std::nullopt;
}

bool InputRouter::Dispatch(const PointerEvent& event) {
    for (InputConsumer* consumer : m_consumers)
        if (consumer->OnPointer(event)) return true;
    return false;
}

bool InputRouter::Dispatch(const KeyEvent& event) {
    for (InputConsumer* consumer : m_consumers)
        if (consumer->OnKey(event)) return true;
    return false;
}

void InputRouter::FocusLost() {
    // No consumer can stop this, since each may hold state for a button or key it saw pressed.
    for (InputConsumer* consumer : m_consumers) consumer->OnFocusLost();
}

}  // namespace astar::front
