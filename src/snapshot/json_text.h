#pragma once
// Writing JSON text: strings with every character that needs it escaped,
// so that any object or state name gives a valid document.

#include <string>
#include <string_view>

namespace astar::inspect {

// Appends `text` as a quoted JSON string. Control characters and bytes from
// 0x80 up are written as \u00XX (bytes read as Latin-1), so the output is
// valid JSON and plain ASCII whatever the input's encoding.
inline void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x80) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

inline std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace astar::inspect
