#pragma once
// What the demo shows a newcomer, as plain data: the help overlay (every
// command of the table, grouped, key and description), the card of first
// steps of an interactive start, and the one-line hint at the bottom right.
// The scene draws them; the input path closes them.

#include <string>
#include <vector>

#include "shell/input_events.h"

namespace astar::front {

// What is shown over the scene besides the panel.
struct ScreenAids {
    bool help = false;       // the help overlay (?)
    bool card = false;       // the first steps card, until the first input
    bool hint = false;       // the "? keys   Tab tools" line of an interactive run
    bool workbench = false;  // the workbench window (Tab)
};

// One line of the help: a group's heading, or a command's key and description.
struct HelpLine {
    bool heading = false;
    std::string key;          // the heading's title, or the command's key
    std::string description;  // empty for a heading
};

// Where the help is shown. In a browser's page Escape never ends the
// program (it closes what lies over the demo), so its line says that.
enum class HelpPlace { Desktop, Page };

// The help in two columns, every command of the table once, each group
// whole in one column and headed by its title.
std::vector<std::vector<HelpLine>> HelpColumns(HelpPlace place = HelpPlace::Desktop);

// What Escape does in a page, as its help line says.
constexpr const char* kPageEscapeText = "close help, tools, inspector";

// The first steps card, line by line.
const std::vector<std::string>& FirstStepsCard();

constexpr const char* kHelpHintLine = "? keys   Tab tools";
constexpr const char* kHelpTitle = "Keys and mouse   (? or Escape or a click closes)";
// The help's last line in a browser: which keys the page keeps and which
// it leaves to the browser.
constexpr const char* kHelpBrowserKeys =
    "In the browser F1, F12, Ctrl+S, Ctrl+Z and Ctrl+Y are the demo's;\nCtrl+L, Ctrl+F, Ctrl+R, F5, Ctrl+plus, "
    "Ctrl+minus, Ctrl+0, Ctrl+T, Ctrl+W, Ctrl+N and F11 the browser's.";

// The input path's first consumer for the aids: the first key press, press
// or wheel closes the card (and goes on); while the help is shown a left
// press closes it and is taken.
class ScreenAidsInput : public InputConsumer {
public:
    explicit ScreenAidsInput(ScreenAids& aids) : m_aids(aids) {}
    bool OnPointer(const PointerEvent& event) override;
    bool OnKey(const KeyEvent& event) override;

private:
    ScreenAids& m_aids;
};

}  // namespace astar::front
