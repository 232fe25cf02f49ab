/*
 * Turns a text of timed input events into a list of ScriptEvent values, and writes such events
 * back in the same form. Reading goes from file to text, to lines, to words, and ends at the first
 * error, which carries the script's name and line number. Pointer positions are then held against
 * the window size in a separate pass, because only that pass follows the resizes. The recorder
 * formats with the grammar the parser reads and refuses events that would not survive the trip, so
 * the parser, the formatter and those refusals have to change together.
 */
#include "shell/script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "shell/command_table.h"

namespace astar::front {
namespace {

// '\r' counts as space because ParseScript reads in binary, so a CRLF line would otherwise end in
// a word with '\r' stuck to it. '\n' is left out: ParseScriptText has already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // Trailing spaces bring `i` to the end with start == i, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A whole decimal number in lo .. hi, digits only (no sign, no spaces).
template <typename Int>
bool ParseWhole(std::string_view word, Int lo, Int hi, Int* value) {
    if (word.empty()) return false;
    // from_chars would take a leading '-' for a signed type, so the digits are checked first.
    for (char c : word)
        if (c < '0' || c > '9') return false;
    Int parsed{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    // A number too large for Int comes back as an error in `ec`, not as a wrapped value. *value is
    // written only after every check has passed.
    if (ec != std::errc() || end != word.data() + word.size() || parsed < lo || parsed > hi) return false;
    *value = parsed;
    return true;
}

// Whether the file name ends in the suffix (any case) with a name before it.
bool EndsWith(std::string_view file, std::string_view suffixWanted) {
    // Equal lengths fail too: ".png" alone has 4 characters against a suffix of 4, so it has no
    // name before it.
    if (file.size() <= suffixWanted.size()) return false;
    return SameNameIgnoringCase(file.substr(file.size() - suffixWanted.size()), suffixWanted);
}

bool EndsWithPng(std::string_view file) { return EndsWith(file, ".png"); }

// Whether the parser would read the text back as a single word: a space would split it, a newline
// would end the line, and '#' would start a comment.
bool IsOneWord(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (IsSpace(c) || c == '\n' || c == '#') return false;
    return true;
}

std::string Quote(std::string_view word) {
    std::string quoted(1, '\'');
    quoted.append(word);
    quoted += '\'';
    return quoted;
}

// The names a key line takes, for its error message: the command table's
// keys first, then the rest.
std::string KeyNameHint() {
    std::string hint = "a command's key: ";
    // Names are kept between spaces so that the search matches whole ones: " F1 " is not found in
    // " F12 ".
    std::string seen = " ";
    for (const Command& c : Commands()) {
        if (!c.HasKey()) continue;
        // Help is listed as '?', which ParseEvent takes as Shift with the slash key.
        std::string name = c.id == CommandId::Help ? std::string("?") : std::string(KeyName(c.key));
        if (c.lastKey != c.key) name += ".." + std::string(KeyName(c.lastKey));
        if (seen.find(" " + name + " ") != std::string::npos) continue;
        seen += name + " ";
        // The opening words are 17 characters long, so the first name gets no comma before it.
        // Rewording them means changing this number as well.
        if (hint.size() > 17) hint += ", ";
        hint += name;
    }
    return hint + "; or a letter, a digit, F1..F12, Home, End, Insert, Enter, Space, Backspace, /";
}

// Parses the words after the frame number into *event; returns the
// error text, or empty.
std::string ParseEvent(const std::vector<std::string_view>& words, ScriptEvent* event) {
    // The caller has made sure of at least two words. On an error *event may be partly filled, and
    // the caller drops it.
    const std::string_view verb = words[1];
    // Counts what follows the frame and the verb: "10 click 5 6" has four words and two arguments.
    const size_t arguments = words.size() - 2;
    // Call this only when the count is wrong: with enough arguments it quotes the first one too
    // many, words[2 + wanted], which does not exist when the count is exact.
    auto wrongCount = [&](size_t wanted, const char* usage) -> std::string {
        if (arguments < wanted) return std::string(verb) + " needs " + usage;
        std::string error = "unexpected " + Quote(words[2 + wanted]) + " after " + std::string(verb);
        if (*usage != '\0') error += std::string(" ") + usage;
        return error;
    };
    if (verb == "click" || verb == "press" || verb == "move" || verb == "release") {
        event->type = verb == "click"   ? ScriptEventType::Click
                      : verb == "press" ? ScriptEventType::Press
                      : verb == "move"  ? ScriptEventType::Move
                                        : ScriptEventType::Release;
        // After X Y: click [MODS], press [BUTTON] [MODS], release [BUTTON], move nothing.
        const bool button = event->type == ScriptEventType::Press || event->type == ScriptEventType::Release;
        const bool mods = event->type == ScriptEventType::Click || event->type == ScriptEventType::Press;
        const char* usage = event->type == ScriptEventType::Click   ? "X Y [MODS]"
                            : event->type == ScriptEventType::Press ? "X Y [BUTTON] [MODS]"
                            : event->type == ScriptEventType::Move  ? "X Y"
                                                                    : "X Y [BUTTON]";
        // Gives 4 for press, 3 for click and release, and 2 for move.
        const size_t most = 2 + (button ? 1 : 0) + (mods ? 1 : 0);
        if (arguments < 2 || arguments > most) return wrongCount(arguments < 2 ? 2 : most, usage);
        // Only the general limit is tested here; CheckScriptClicks compares the pixel with the
        // window's size at that point of the script.
        if (!ParseWhole(words[2], 0, kMaxScriptWindowSide, &event->x))
            return std::string(verb) + " X " + Quote(words[2]) + " is not a pixel (a whole number from 0)";
        if (!ParseWhole(words[3], 0, kMaxScriptWindowSide, &event->y))
            return std::string(verb) + " Y " + Quote(words[3]) + " is not a pixel (a whole number from 0)";
        size_t next = 4;
        if (button && next < words.size()) {
            // The button may be left out. For press, a word that is no button is kept for the
            // modifiers below, so "press 5 6 shift" leaves the button at its default. Release
            // takes no modifiers, so there the word is an error at once.
            if (const std::optional<PointerButton> b = PointerButtonFromName(words[next])) {
                event->button = *b;
                ++next;
            } else if (!mods && !std::isdigit(static_cast<unsigned char>(words[next][0]))) {
                return "unknown button " + Quote(words[next]) + " (left, right or middle)";
            }
        }
        // A stray number is a word too many; a word is a name that is wrong.
        const bool name = next < words.size() && !std::isdigit(static_cast<unsigned char>(words[next][0]));
        // In "click 5 6 7" the 7 begins with a digit, so it skips this step and is reported below
        // as unexpected, not as an unknown modifier.
        if (mods && name) {
            const std::optional<Modifiers> m = ModifiersFromName(words[next]);
            if (!m)
                return "unknown " + std::string(button ? "button or modifier " : "modifier ") + Quote(words[next]) +
                       " (" + (button ? "left, right or middle; " : "") + "shift, ctrl or alt, joined by '+')";
            event->mods = *m;
            ++next;
        }
        // Catches what neither step took, such as the last word of "press 5 6 shift left", where
        // the button comes after the modifiers.
        if (next < words.size()) return "unexpected " + Quote(words[next]) + " after " + std::string(verb) + " " + usage;
        return "";
    }
    if (verb == "key") {
        event->type = ScriptEventType::Key;
        if (arguments != 1) return wrongCount(1, "NAME");
        // The name is what follows the last '+', unless the word is a lone '+'.
        std::string_view name = words[2];
        const size_t plus = name.rfind('+');
        // "ctrl+a" splits at index 4 into "ctrl" and "a". When the last '+' ends the word, nothing
        // is split off and the whole word is looked up as a key name.
        if (plus != std::string_view::npos && plus + 1 < name.size()) {
            const std::optional<Modifiers> m = ModifiersFromName(name.substr(0, plus));
            if (!m)
                return "unknown modifier in " + Quote(words[2]) + " (shift, ctrl or alt, joined by '+', before the key)";
            event->mods = *m;
            name = name.substr(plus + 1);
        }
        // '?' is the key that types it: Shift and '/'.
        if (name == "?") {
            event->key = Key::Slash;
            // Added with |= so that modifiers written before it stay: "ctrl+?" gives both ctrl and
            // shift.
            event->mods |= kModShift;
            return "";
        }
        const std::optional<Key> key = KeyFromName(name);
        if (!key) return "unknown key name " + Quote(name) + " (" + KeyNameHint() + ")";
        event->key = *key;
        return "";
    }
    if (verb == "drop" || verb == "report") {
        const bool report = verb == "report";
        event->type = report ? ScriptEventType::Report : ScriptEventType::Drop;
        // A file name has to be one word, so a name with a space in it fails here as a wrong
        // count.
        if (arguments != 1) return wrongCount(1, report ? "FILE.json" : "FILE");
        if (report && !EndsWith(words[2], ".json")) return "report file " + Quote(words[2]) + " must end in .json";
        event->file = std::string(words[2]);
        return "";
    }
    if (verb == "resize") {
        event->type = ScriptEventType::Resize;
        if (arguments != 2) return wrongCount(2, "W H");
        // The range starts at 1, unlike that of a pixel, so a script can't ask for a window
        // without width or height.
        if (!ParseWhole(words[2], 1, kMaxScriptWindowSide, &event->width))
            return "resize W " + Quote(words[2]) + " is not a window width (1 to " +
                   std::to_string(kMaxScriptWindowSide) + ")";
        if (!ParseWhole(words[3], 1, kMaxScriptWindowSide, &event->height))
            return "resize H " + Quote(words[3]) + " is not a window height (1 to " +
                   std::to_string(kMaxScriptWindowSide) + ")";
        return "";
    }
    if (verb == "screenshot") {
        event->type = ScriptEventType::Screenshot;
        if (arguments != 1) return wrongCount(1, "FILE.png");
        if (!EndsWithPng(words[2])) return "screenshot file " + Quote(words[2]) + " must end in .png";
        event->file = std::string(words[2]);
        return "";
    }
    if (verb == "quit") {
        event->type = ScriptEventType::Quit;
        // The empty usage makes the message stop after the verb: "unexpected 'now' after quit".
        if (arguments != 0) return wrongCount(0, "");
        return "";
    }
    return "unknown event " + Quote(verb) +
           " (click, press, move, release, key, drop, report, resize, screenshot or quit)";
}

}  // namespace

// Compares just the fields that the event's type uses, and leaves `line` out, so an event equals
// its copy read back from another line of a script. A new field has to be added to the cases it
// matters for.
bool ScriptEvent::operator==(const ScriptEvent& other) const {
    if (frame != other.frame || type != other.type) return false;
    switch (type) {
        case ScriptEventType::Click: return x == other.x && y == other.y && mods == other.mods;
        case ScriptEventType::Press:
            return x == other.x && y == other.y && button == other.button && mods == other.mods;
        case ScriptEventType::Move: return x == other.x && y == other.y;
        case ScriptEventType::Release: return x == other.x && y == other.y && button == other.button;
        case ScriptEventType::Key: return key == other.key && mods == other.mods;
        case ScriptEventType::Drop:
        case ScriptEventType::Report: return file == other.file;
        case ScriptEventType::Resize: return width == other.width && height == other.height;
        case ScriptEventType::Screenshot: return file == other.file;
        case ScriptEventType::Quit: return true;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

ScriptParseResult ParseScriptText(std::string_view text, const std::string& name) {
    ScriptParseResult result;
    long previousFrame = 0;
    int lineNumber = 0;
    size_t start = 0;
    // With "<=" an empty text still makes one pass, over one empty line. After the last line
    // `start` is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The comment is cut off before the words are split, so a '#' inside a word ends it too:
        // "5 drop a#b" drops the file "a".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = SplitWords(line);
        // Blank and comment lines were counted above, so the numbers in error messages match the
        // file.
        if (words.empty()) continue;

        // Clears the events already read, so an error is never returned together with part of a
        // script.
        auto fail = [&](const std::string& what) {
            result.events.clear();
            result.error = name + ":" + std::to_string(lineNumber) + ": " + what;
            return result;
        };
        ScriptEvent event;
        event.line = lineNumber;
        // 0L, not 0: the template deduces Int from several arguments, and they must all agree on
        // long.
        if (!ParseWhole(words[0], 0L, kMaxScriptFrame, &event.frame))
            return fail("bad frame number " + Quote(words[0]) + " (a whole number from 0 to " +
                        std::to_string(kMaxScriptFrame) + ")");
        if (words.size() < 2) return fail("frame " + std::to_string(event.frame) + " has no event");
        // Equal frames are allowed; their events keep the order of the lines.
        if (event.frame < previousFrame)
            return fail("frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(previousFrame) +
                        " (frames must not decrease)");
        if (std::string error = ParseEvent(words, &event); !error.empty()) return fail(error);
        previousFrame = event.frame;
        result.events.push_back(std::move(event));
    }
    return result;
}

ScriptParseResult ParseScript(const std::string& path) {
    std::error_code ignored;
    // The overload with an error code doesn't throw. A missing path gives false and goes on to the
    // open below, which reports it. Folders are caught first because on some platforms opening one
    // as a stream succeeds.
    if (std::filesystem::is_directory(path, ignored)) {
        ScriptParseResult result;
        result.error = path + ": is a folder, not a script";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptParseResult result;
        result.error = path + ": cannot open the script: " + std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    // Copying an empty file sets the fail bit of `text`, not of `in`, so an empty script comes out
    // as no events and no error.
    text << in.rdbuf();
    if (in.bad()) {
        ScriptParseResult result;
        result.error = path + ": cannot read the script";
        return result;
    }
    return ParseScriptText(text.str(), path);
}

namespace {

bool IsPointerEvent(ScriptEventType type) {
    return type == ScriptEventType::Click || type == ScriptEventType::Press || type == ScriptEventType::Move ||
           type == ScriptEventType::Release;
}

// The default stands for Click, the one pointer type without a case; CheckScriptClicks asks only
// after IsPointerEvent.
const char* PointerVerb(ScriptEventType type) {
    switch (type) {
        case ScriptEventType::Press: return "press";
        case ScriptEventType::Move: return "move";
        case ScriptEventType::Release: return "release";
        default: return "click";
    }
}

}  // namespace

// Walks the events in order with its own copies of the size, which each resize replaces for the
// events after it. After "resize 100 50" a click at x = 99 is inside and one at x = 100 is not.
// Only the upper edges are tested, as the parser takes no negative pixel. An empty result means no
// pointer event fell outside.
std::string CheckScriptClicks(const std::vector<ScriptEvent>& events, int width, int height, const std::string& name) {
    for (const ScriptEvent& event : events) {
        if (event.type == ScriptEventType::Resize) {
            width = event.width;
            height = event.height;
        } else if (IsPointerEvent(event.type) && (event.x >= width || event.y >= height)) {
            return name + ":" + std::to_string(event.line) + ": " + PointerVerb(event.type) + " " +
                   std::to_string(event.x) + " " +
                   std::to_string(event.y) + " is outside the " + std::to_string(width) + " x " +
                   std::to_string(height) + " window";
        }
    }
    return "";
}

// The inverse of ParseEvent for events that Record accepts. The order of the words matters: a
// press puts the button before the modifiers, as the parser expects. No newline is added, so the
// text also fits into Record's error message.
std::string FormatScriptEvent(const ScriptEvent& event) {
    std::string line = std::to_string(event.frame) + " ";
    const std::string pixel = std::to_string(event.x) + " " + std::to_string(event.y);
    // Words after the pixel: the modifiers if any, the button unless it is
    // the left one (the default).
    std::string mods;
    if (event.mods != kModNone) mods.append(" ").append(ModifiersName(event.mods));
    std::string button;
    // The button gets its own leading space, so leaving it out leaves no gap in the line.
    if (event.button != PointerButton::Left) button.append(" ").append(PointerButtonName(event.button));
    switch (event.type) {
        case ScriptEventType::Click: return line + "click " + pixel + mods;
        case ScriptEventType::Press: return line + "press " + pixel + button + mods;
        case ScriptEventType::Move: return line + "move " + pixel;
        case ScriptEventType::Release: return line + "release " + pixel + button;
        case ScriptEventType::Key:
            line.append("key ");
            // An event read from '?' is written with its modifiers, '+' and the slash key's name,
            // not as '?' again.
            if (event.mods != kModNone) line.append(ModifiersName(event.mods)).append("+");
            return line.append(KeyName(event.key));
        case ScriptEventType::Drop: return line + "drop " + event.file;
        case ScriptEventType::Report: return line + "report " + event.file;
        case ScriptEventType::Resize:
            return line + "resize " + std::to_string(event.width) + " " + std::to_string(event.height);
        case ScriptEventType::Screenshot: return line + "screenshot " + event.file;
        case ScriptEventType::Quit: return line + "quit";
    }
    return line;
}

// Closes without an error pointer, so a failure here goes unreported; call Close with one
// beforehand to learn of it.
ScriptRecorder::~ScriptRecorder() { Close(); }

// Ends a recording still open before starting the new one, and drops the result of that close. An
// existing file at `path` is emptied by mode "w".
bool ScriptRecorder::Open(const std::string& path, std::string* error) {
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        if (error) *error = path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    m_path = path;
    // Each recording has its own frame order, so the last frame of an earlier one must not hold
    // back the first event of this one.
    m_lastFrame = 0;
    // The line starts with '#', so the parser skips it on replay.
    std::fputs("# astar-demo input: replay with --script and the same --fixed-dt\n", m_file);
    std::fflush(m_file);
    return true;
}

// Needs a successful Open first. A refused event writes nothing and leaves m_lastFrame as it was,
// so the recording can go on with the next one.
bool ScriptRecorder::Record(const ScriptEvent& event, std::string* error) {
    if (!m_file) {
        if (error) *error = "the recording is not open";
        return false;
    }
    // Refuse what would not read back as the same event.
    if (event.frame < m_lastFrame || event.frame < 0 || event.frame > kMaxScriptFrame ||
        (event.type == ScriptEventType::Key && KeyName(event.key).empty()) ||
        ((event.type == ScriptEventType::Press || event.type == ScriptEventType::Release) &&
         event.button == PointerButton::None) ||
        (event.mods & ~kModAll) != 0 ||
        (event.type == ScriptEventType::Screenshot && (!IsOneWord(event.file) || !EndsWithPng(event.file))) ||
        (event.type == ScriptEventType::Drop && !IsOneWord(event.file)) ||
        (event.type == ScriptEventType::Report && (!IsOneWord(event.file) || !EndsWith(event.file, ".json")))) {
        if (error) *error = m_path + ": cannot record " + Quote(FormatScriptEvent(event));
        return false;
    }
    m_lastFrame = event.frame;
    const std::string line = FormatScriptEvent(event) + "\n";
    // Flushed after each event, so the lines so far have left the program's buffer even if it ends
    // without closing the file. Buffered output can fail as late as the flush, hence both results
    // are checked.
    if (std::fputs(line.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        if (error) *error = m_path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Closing when nothing is open counts as success, so Open and the destructor can call this at any
// time.
bool ScriptRecorder::Close(std::string* error) {
    if (!m_file) return true;
    const bool ok = std::fclose(m_file) == 0;
    // fclose ends the stream even when it fails, so the pointer is cleared in both cases and can't
    // be closed twice.
    m_file = nullptr;
    if (!ok && error) *error = m_path + ": cannot finish the recording: " + std::strerror(errno);
    return ok;
}

}  // namespace astar::front
