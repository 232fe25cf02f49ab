/*
 * Ties key values to their printed names in both directions. One table, built on first use and
 * kept from then on, serves KeyName and KeyFromName, which scan it from the front. Names are
 * compared without regard to case, so a typed name need not match the table's spelling.
 */
#include "shell/keys.h"

#include <cctype>
#include <string>
#include <vector>

namespace astar::front {
namespace {

struct NamedKey {
    Key key;
    std::string name;
};

const std::vector<NamedKey>& KeyNames() {
    static const std::vector<NamedKey> names = [] {
        std::vector<NamedKey> table = {
            {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"},       {Key::Enter, "Enter"},
            {Key::Escape, "Escape"},       {Key::Space, "Space"},   {Key::PageUp, "PageUp"},
            {Key::PageDown, "PageDown"},   {Key::End, "End"},       {Key::Home, "Home"},
            {Key::Left, "Left"},           {Key::Up, "Up"},         {Key::Right, "Right"},
            {Key::Down, "Down"},           {Key::Insert, "Insert"}, {Key::Delete, "Delete"},
            {Key::BracketLeft, "["},       {Key::BracketRight, "]"},   {Key::Slash, "/"},
        };
        for (char c = 'A'; c <= 'Z'; ++c) table.push_back({static_cast<Key>(c), std::string(1, c)});
        // A digit's key value is its character code, as with the letters: '7' is 55, which is
        // Key::Digit7.
        for (char c = '0'; c <= '9'; ++c) table.push_back({static_cast<Key>(c), std::string(1, c)});
        for (int n = 1; n <= 12; ++n) {
            std::string name(1, 'F');
            name += std::to_string(n);
            // F1 is 112, so n = 5 gives 112 + 5 - 1 = 116, which is Key::F5.
            table.push_back({static_cast<Key>(KeyCode(Key::F1) + n - 1), std::move(name)});
        }
        return table;
    }();
    return names;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The view points into the static table, so it stays valid after the call.
std::string_view KeyName(Key key) {
    for (const NamedKey& named : KeyNames())
        if (named.key == key) return named.name;
    return "";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (const NamedKey& named : KeyNames())
        if (SameNameIgnoringCase(name, named.name)) return named.key;
    return std::nullopt;
}

}  // namespace astar::front
