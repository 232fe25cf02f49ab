/*
 * Parses a complete JSON text by recursive descent into a tree of JsonValue nodes, and reports the
 * byte offset where it stopped if the text is refused. Parse makes a short-lived reader over the
 * caller's string; Value looks at the next character and hands over to String, Number, Word or
 * itself for nested containers. All of them share one cursor, m_at, which moves forward and is
 * never set back, so each choice is made from the next character alone. A false result passes
 * straight up through the callers, and the tree may then be partly filled.
 */
#pragma once
// A strict JSON reader for tests of files other programs must open: the
// full grammar of RFC 8259 (no trailing commas, no leading zeros, no bare
// control characters in strings, escapes including \uXXXX surrogate pairs,
// nothing after the document) and a small tree to look at the values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace astar::test {

// One node of the tree. `kind` tells which of the other fields carries the value; the rest keep
// their defaults.
struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0.0;
    std::string text;  // UTF-8
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // Tells an absent key from one whose value is null, which operator[] alone cannot, as both
    // give a kNull node.
    bool Has(const std::string& key) const { return kind == kObject && members.count(key) != 0; }
    // An absent key, or a node that is no object, gives a shared null node instead of adding a
    // member, so chained lookups such as v["a"]["b"] work on a const tree.
    const JsonValue& operator[](const std::string& key) const {
        static const JsonValue missing;
        const auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
};

class StrictJson {
public:
    // False (with the offset of the first fault in `error`) on any deviation.
    static bool Parse(const std::string& text, JsonValue& value, std::string& error) {
        // `value` should be newly made: String appends to the text it is given, and a key already
        // among the members counts as a duplicate.
        StrictJson reader(text);
        // The comma expression skips trailing blanks before testing that the cursor has reached
        // the end; anything left over, as in "1 2", makes the document invalid.
        const bool ok = reader.Value(value, 0) && (reader.Space(), reader.m_at == text.size());
        if (!ok) error = "invalid JSON at byte " + std::to_string(reader.m_at);
        return ok;
    }

private:
    explicit StrictJson(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // The '\0' returned at the end matches no character the grammar looks for, so callers can test
    // the next character without checking the end first.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    void Space() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_at;
    }
    bool Expect(char c) {
        if (Peek() != c) return false;
        ++m_at;
        return true;
    }
    // Letters that match are consumed even if a later one fails, so "trux" is reported at its
    // fourth letter, offset 3, when it starts the document.
    bool Word(const char* word) {
        for (const char* w = word; *w; ++w)
            if (!Expect(*w)) return false;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Hex4(uint32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            uint32_t digit;
            if (IsDigit(c)) digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
            else return false;
            // Each digit shifts the earlier ones up by four bits: 00e9 ends as 14 * 16 + 9 = 233.
            code = code * 16 + digit;
            ++m_at;
        }
        return true;
    }
    // The lead byte holds the highest bits and each following byte six more. U+20AC takes the
    // three-byte branch and gives E2 82 AC.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Raw bytes of 0x80 and up must form valid UTF-8.
    bool Utf8Sequence(std::string& out) {
        const auto lead = static_cast<unsigned char>(Peek());
        int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
        if (length == 0) return false;
        for (int i = 0; i < length; ++i) {
            if (AtEnd()) return false;
            const auto byte = static_cast<unsigned char>(Peek());
            // The lead byte was judged by its range above; each byte after it must have the form
            // 10xxxxxx.
            if (i > 0 && (byte & 0xC0) != 0x80) return false;
            out += static_cast<char>(byte);
            ++m_at;
        }
        return true;
    }
    bool String(std::string& out) {
        if (!Expect('"')) return false;
        for (;;) {
            // Must come before Peek, whose '\0' at the end could not be told from a zero byte in
            // the text.
            if (AtEnd()) return false;
            const char c = Peek();
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (byte < 0x20) return false;
            // Raw multi-byte characters are copied as a whole, and the cursor is then already past
            // them, hence the `continue` before the step below.
            if (byte >= 0x80) {
                if (!Utf8Sequence(out)) return false;
                continue;
            }
            ++m_at;
            if (c != '\\') {
                out += c;
                continue;
            }
            // If the text ends after the backslash, Peek gives '\0', which falls to the default
            // case and fails.
            const char e = Peek();
            ++m_at;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        if (!Expect('\\') || !Expect('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
    }
    bool Number(double& value) {
        const size_t start = m_at;
        Expect('-');
        // A leading zero ends the integer part. In "01" the number is 0 and the 1 is left for the
        // caller, which refuses it because it expects a comma, a closing bracket or the end.
        if (Peek() == '0') {
            ++m_at;
        } else if (IsDigit(Peek())) {
            while (IsDigit(Peek())) ++m_at;
        } else {
            return false;
        }
        if (Expect('.')) {
            if (!IsDigit(Peek())) return false;
            while (IsDigit(Peek())) ++m_at;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') ++m_at;
            if (!IsDigit(Peek())) return false;
            while (IsDigit(Peek())) ++m_at;
        }
        // Only the span checked above reaches stod, so the other forms it accepts, such as
        // hexadecimal or "inf", cannot get in.
        value = std::stod(m_text.substr(start, m_at - start));
        return true;
    }
    bool Value(JsonValue& v, int depth) {
        // Bounds the recursion. The document's own value has depth 0, so 201 nested arrays still
        // parse if the innermost is empty, and one more is refused.
        if (depth > 200) return false;
        Space();
        const char c = Peek();
        if (c == '{') {
            ++m_at;
            v.kind = JsonValue::kObject;
            Space();
            if (Expect('}')) return true;
            for (;;) {
                Space();
                std::string key;
                if (!String(key)) return false;
                Space();
                if (!Expect(':')) return false;
                if (v.members.count(key)) return false;  // duplicate keys are refused too
                if (!Value(v.members[key], depth + 1)) return false;
                Space();
                // After a comma the loop demands another key, so {"a":1,} fails in String at the
                // closing brace.
                if (Expect(',')) continue;
                return Expect('}');
            }
        }
        if (c == '[') {
            ++m_at;
            v.kind = JsonValue::kArray;
            Space();
            if (Expect(']')) return true;
            for (;;) {
                // The element is added first and filled in place; parsing it touches only its own
                // subtree, so the reference from back() stays valid.
                v.items.emplace_back();
                if (!Value(v.items.back(), depth + 1)) return false;
                Space();
                if (Expect(',')) continue;
                return Expect(']');
            }
        }
        if (c == '"') return v.kind = JsonValue::kString, String(v.text);
        if (c == 't') return v.kind = JsonValue::kBool, v.boolean = true, Word("true");
        if (c == 'f') return v.kind = JsonValue::kBool, v.boolean = false, Word("false");
        if (c == 'n') return v.kind = JsonValue::kNull, Word("null");
        // Whatever is left, including the end of the text or a ']' after a trailing comma, goes to
        // Number, which refuses anything but a minus sign or a digit.
        return v.kind = JsonValue::kNumber, Number(v.number);
    }

    // A reference, not a copy: the string must outlive the reader, which it does because the
    // reader exists only inside Parse.
    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace astar::test
