// The command table: one command a key, every key a script can name, the
// command keys' rules on the input path, the help built from the table, and
// README's key tables checked against it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/command_table.h"
#include "shell/controls.h"
#include "shell/keys.h"
#include "shell/on_screen_help.h"

namespace astar::front {
namespace {

// These tests hold the command table to its word from four sides: lookups by id, name, button and
// key, the dispatch of key events, the on-screen help, and README. Dispatch is checked by binding
// a recorder to the commands and feeding CommandKeys one event per case, comparing both its return
// value and the recorded calls. The README check parses the demonstration section into rows of
// cells, then looks for the commands there by caption or by key text.
TEST(CommandTable, EveryKeyWithItsModifiersIsOneCommandsAndFindsIt) {
    std::set<std::pair<int, Modifiers>> seen;
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.name);
        // Comparing addresses, not fields, means two entries sharing an id fail: the lookup can
        // return just one of them.
        EXPECT_EQ(FindCommand(c.id), &c);
        EXPECT_EQ(FindCommandByName(c.name), &c);
        if (c.buttonId != 0) {
            EXPECT_EQ(FindCommandByButton(c.buttonId), &c);
        }
        if (!c.HasKey()) continue;
        // A command may own a run of keys from key to lastKey, as brush does with the digits, so
        // the whole range is walked.
        for (int k = KeyCode(c.key); k <= KeyCode(c.lastKey); ++k) {
            const Key key = static_cast<Key>(k);
            // The set holds key and modifiers together, so S and Ctrl+S may belong to different
            // commands, while a second entry with the same pair makes insert report false.
            EXPECT_TRUE(seen.insert({k, c.mods}).second) << "a key bound twice: " << KeyName(key);
            EXPECT_FALSE(KeyName(key).empty()) << "a script cannot name the key";
            EXPECT_EQ(FindCommandByKey(key, c.mods), &c);
        }
    }
    // The nine buttons are the table's: their captions and letters.
    for (const ButtonSpec& b : ButtonTable()) {
        const Command* c = FindCommandByButton(b.id);
        // Stops the test here, since the next lines dereference c.
        ASSERT_NE(c, nullptr) << b.caption;
        EXPECT_STREQ(c->caption, b.caption);
        EXPECT_EQ(KeyCode(c->key), b.hotkey);
    }
}

// The rules of the command keys on the input path, case by case.
TEST(CommandKeys, TakeTheirKeysByTheirRules) {
    struct Case {
        const char* what;
        // Initialised in the order key, modifiers, down, repeat.
        KeyEvent event;
        bool typing;
        // The expected result of OnKey. It is separate from calls, because a key can be taken
        // without running a command, as a letter pressed while typing is.
        bool taken;
        std::vector<std::string> calls;  // "name down/up value"
    };
    const Case cases[] = {
        {"a bare letter of a button", {Key::S, kModNone, true, false}, false, true, {"toggle-smoothing down 0"}},
        {"the letter with Ctrl is another command", {Key::S, kModCtrl, true, false}, false, true, {"save-map down 0"}},
        {"the letter with Alt is none, and goes on", {Key::S, kModAlt, true, false}, false, false, {}},
        {"a button's letter repeats", {Key::N, kModNone, true, true}, false, true, {"next-map down 0"}},
        {"G does not repeat, and its repeat goes on", {Key::G, kModNone, true, true}, false, false, {}},
        {"a release of a pressed command goes on", {Key::G, kModNone, false, false}, false, false, {}},
        {"a digit is the brush with its value", {Key::Digit7, kModNone, true, false}, false, true, {"brush down 7"}},
        {"a held key with Shift still moves", {Key::Up, kModShift, true, false}, false, true, {"camera-forward down 0"}},
        {"and its release lets go", {Key::Up, kModShift, false, false}, false, true, {"camera-forward up 0"}},
        {"Shift and '/' is the help", {Key::Slash, kModShift, true, false}, false, true, {"help down 0"}},
        {"while typing a press is the field's", {Key::S, kModNone, true, false}, true, true, {}},
        {"while typing F1 still acts", {Key::F1, kModNone, true, false}, true, true, {"inspector down 0"}},
        {"F1 with a modifier is taken and does nothing", {Key::F1, kModCtrl, true, false}, false, true, {}},
        {"while typing a held key's release still lets go", {Key::Up, kModNone, false, false}, true, true,
         {"camera-forward up 0"}},
        {"a key of no command goes on", {Key::X, kModNone, true, false}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> calls;
        CommandActions actions;
        // Every command gets a recorder, so a key that runs the wrong command shows up in calls
        // instead of passing unnoticed.
        for (const Command& command : Commands())
            actions.Bind(command.id, [&calls, name = std::string(command.name)](const CommandCall& call) {
                calls.push_back(name + (call.down ? " down " : " up ") + std::to_string(call.value));
            });
        // Built anew for each case, so no held key carries over; the release cases therefore
        // expect the "up" call with no press before it.
        CommandKeys keys(actions);
        const bool typing = c.typing;
        keys.SetKeyboardTaken([typing] { return typing; });
        EXPECT_EQ(keys.OnKey(c.event), c.taken);
        EXPECT_EQ(calls, c.calls);
    }
    // A command no part has bound leaves its key to the others.
    CommandActions none;
    CommandKeys keys(none);
    EXPECT_FALSE(keys.OnKey(KeyEvent{Key::S, kModNone, true, false}));
}

TEST(OnScreenHelp, TheHelpListsEveryCommandOnceUnderItsGroup) {
    size_t lines = 0;
    std::set<std::string> headings;
    for (const std::vector<HelpLine>& column : HelpColumns()) {
        // Must come before front(), which is undefined on an empty vector.
        ASSERT_FALSE(column.empty());
        EXPECT_TRUE(column.front().heading);
        for (const HelpLine& line : column) {
            if (line.heading) {
                // The set spans all columns, so a group continued under a repeated heading in the
                // next column fails too.
                EXPECT_TRUE(headings.insert(line.key).second) << "a group split: " << line.key;
                continue;
            }
            ++lines;
            EXPECT_FALSE(line.key.empty());
            EXPECT_FALSE(line.description.empty()) << line.key;
        }
    }
    EXPECT_EQ(lines, Commands().size());
    EXPECT_EQ(headings.size(), 6u);
}

// Escape ends the desktop program, and never the page's: each help says
// what Escape does where it is shown.
TEST(OnScreenHelp, EscapesLineSaysWhatEscapeDoesWhereTheHelpIsShown) {
    const auto escapeLine = [](HelpPlace place) {
        for (const std::vector<HelpLine>& column : HelpColumns(place))
            for (const HelpLine& line : column)
                if (!line.heading && line.key == "Escape") return line.description;
        // With no Escape line the result is empty, which fails the desktop comparison below.
        return std::string();
    };
    EXPECT_EQ(escapeLine(HelpPlace::Desktop), "close help, or quit");
    EXPECT_EQ(escapeLine(HelpPlace::Page), kPageEscapeText);
    EXPECT_EQ(std::string(kPageEscapeText).find("quit"), std::string::npos);
}

// README's tables of "The demonstration", cell by cell, backticks dropped.
std::vector<std::vector<std::string>> ReadmeRows() {
    std::ifstream in(ASTAR_README_PATH);
    // ASSERT_TRUE needs a void function, so an unreadable file is only recorded here; rows then
    // stays empty and the caller's own assertion stops the test.
    EXPECT_TRUE(in) << ASTAR_README_PATH;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // A "### " subheading does not match this prefix and leaves the section open; the next "##
        // " heading closes it.
        if (line.rfind("## ", 0) == 0) inside = line == "## The demonstration";
        if (!inside || line.empty() || line[0] != '|') continue;
        std::vector<std::string> cells;
        // Dropping the leading pipe avoids an empty first cell: "| `N` | next |" gives "N" and
        // "next", and nothing after the last pipe.
        std::stringstream cellsOf(line.substr(1));
        std::string cell;
        while (std::getline(cellsOf, cell, '|')) {
            std::string text;
            for (char ch : cell)
                if (ch != '`') text += ch;
            // A cell of spaces alone gives npos, which substr would throw on, hence the test in
            // the next line.
            const size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : text.substr(a, b - a + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

// "Up / Down arrow" and "Ctrl+Y, Ctrl+Shift+Z" name each of their keys: a
// part equal to the key, or beginning with it and a space.
bool NamesKey(std::string cell, const std::string& key) {
    // The bytes are the UTF-8 ellipsis, turned into three dots before matching. The loop ends
    // because the replacement contains no ellipsis.
    for (size_t at; (at = cell.find("\xe2\x80\xa6")) != std::string::npos;) cell.replace(at, 3, "...");
    size_t start = 0;
    while (start <= cell.size()) {
        size_t end = cell.size();
        // Takes the nearer separator; find gives npos when there is none, and min then keeps the
        // cell's end.
        for (const char* separator : {" / ", ", "}) end = std::min(end, cell.find(separator, start));
        const std::string part = cell.substr(start, end - start);
        // The added space keeps "F1" from matching "F10", yet lets "Down" match "Down arrow".
        if (part == key || part.rfind(key + " ", 0) == 0) return true;
        if (end == cell.size()) break;
        // Skips two characters for ", " and three for " / ": in "Up / Down arrow" end is 2, so the
        // next part starts at 5.
        start = end + 2 + (cell.compare(end, 3, " / ") == 0 ? 1 : 0);
    }
    return false;
}

TEST(ReadmeKeys, EveryCommandOfTheTableIsInTheDemonstrationsKeyTables) {
    const std::vector<std::vector<std::string>> rows = ReadmeRows();
    ASSERT_FALSE(rows.empty());
    for (const Command& c : Commands()) {
        bool found = false;
        for (const std::vector<std::string>& row : rows) {
            // A command with a caption must match on both cells, with an em dash standing in the
            // key cell when keyText is empty; the others need only be named in the first cell.
            if (c.caption)  // the buttons' table: caption, then key
                found |= row.size() >= 2 && row[0] == c.caption && row[1] == (*c.keyText ? c.keyText : "\xe2\x80\x94");
            else
                found |= !row.empty() && NamesKey(row[0], c.keyText);
        }
        EXPECT_TRUE(found) << "README's key tables lack " << c.name << " (" << (c.caption ? c.caption : c.keyText)
                           << ")";
    }
}

}  // namespace
}  // namespace astar::front
