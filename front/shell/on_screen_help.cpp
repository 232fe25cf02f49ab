/*
 * Builds the help overlay's lines from the command table and lets input close the help and the
 * first steps card. HelpColumns makes fresh text at each call, while ScreenAidsInput changes the
 * shared ScreenAids flags that it holds by reference.
 */
#include "shell/on_screen_help.h"

#include "shell/command_table.h"

namespace astar::front {

std::vector<std::vector<HelpLine>> HelpColumns(HelpPlace place) {
    // Map, search and route in the first column; edit, view and run in
    // the second: about as long as each other.
    std::vector<std::vector<HelpLine>> columns(2);
    // Indexed by group value, so Run must stay the highest group in the table.
    bool headed[static_cast<int>(CommandGroup::Run) + 1] = {};
    for (const Command& c : Commands()) {
        const int group = static_cast<int>(c.group);
        std::vector<HelpLine>& column = columns[group <= static_cast<int>(CommandGroup::Route) ? 0 : 1];
        // The heading is added when its group first appears, so the commands of a group must stand
        // together in the table to remain under it.
        if (!headed[group]) {
            headed[group] = true;
            column.push_back({true, std::string(CommandGroupTitle(c.group)), ""});
        }
        // A command that only a button gives is named by its caption.
        const char* description =
            place == HelpPlace::Page && c.id == CommandId::Quit ? kPageEscapeText : c.description;
        column.push_back({false, *c.keyText != '\0' ? std::string(c.keyText) : std::string(c.caption ? c.caption : ""),
                          description});
    }
    return columns;
}

const std::vector<std::string>& FirstStepsCard() {
    static const std::vector<std::string> card = {
        "First steps",
        "click the floor: the hero walks there",
        "Shift-drag: walls",
        "Ctrl-drag: dear ground (the digits choose the cost)",
        "drag the hero or the goal ring to move them",
        "G: the next planner;  Tab: the tools;  ?: every key",
    };
    return card;
}

bool ScreenAidsInput::OnPointer(const PointerEvent& event) {
    // Moves and releases leave the card open; a wheel turn closes the card but not the help.
    const bool press = event.phase == PointerPhase::Press || event.phase == PointerPhase::Wheel;
    if (press) m_aids.card = false;
    if (m_aids.help && event.phase == PointerPhase::Press && event.button == PointerButton::Left) {
        m_aids.help = false;
        return true;
    }
    return false;
}

bool ScreenAidsInput::OnKey(const KeyEvent& event) {
    if (event.down) m_aids.card = false;
    // The key is passed on even when it closed the card, so it still does its own work.
    return false;
}

}  // namespace astar::front
