/*
 * Turns the argument list into a DemoCommandLine in one pass from left to right, ending at the
 * first bad option with its message in the error field. Each argument is split from an inline
 * "=value" and then goes through small helpers that fetch a value, require a non-empty path or set
 * a flag, and that write the error themselves when they refuse. Combinations with the baseline
 * window are judged only after the pass, when every option is known. Whether an offscreen run can
 * end is a separate question, since it depends on what the script holds.
 */
#include "shell/demo_command_line.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "core/number_text.h"

namespace astar::front {
namespace {

// The messages in the parser spell these limits out as text ("1 to 16384", "at most 1"), so a
// change here needs the same change there.
constexpr int kMaxWindowSide = 16384;
constexpr long kMaxFrames = 1000000000L;
constexpr double kMaxFixedDt = 1.0;

// Numbers have the lab's one syntax (core/number_text.h): no '+', no
// spaces, no hexadecimal.
bool ParseWhole(const std::string& text, long lo, long hi, long* value) {
    // Parsed into a local first, so the caller's value is written only when the whole check
    // passes.
    long parsed = 0;
    if (!ParseLong(text, parsed) || parsed < lo || parsed > hi) return false;
    *value = parsed;
    return true;
}

bool ParseSeconds(const std::string& text, double* value) {
    double parsed = 0.0;
    // Zero is refused and the upper limit is allowed: 0.016 and 1 pass, 0 and 1.5 do not.
    if (!ParseDouble(text, parsed) || parsed <= 0.0 || parsed > kMaxFixedDt) return false;
    *value = parsed;
    return true;
}

// Whether the file name ends in the suffix (any case) with a name before
// it: the rule of a script's screenshot and report lines.
bool EndsWith(const std::string& file, std::string_view wanted) {
    // This also keeps the subtraction below from wrapping round on a name shorter than the suffix.
    // With ".png" a bare ".png" is refused (4 <= 4), while "a.PNG" goes on and matches.
    if (file.size() <= wanted.size()) return false;
    std::string suffix = file.substr(file.size() - wanted.size());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. Only the file's side is lowered, so the wanted
    // suffix must be given in lower case.
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == wanted;
}

std::string Bad(const std::string& option, const std::string& value, const char* wanted) {
    return option + ": '" + value + "' is not " + wanted;
}

}  // namespace

DemoCommandLine ParseDemoCommandLine(int argc, const char* const* argv) {
    DemoCommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::optional<std::string> inlineValue;
        // Only arguments starting with two dashes are split, and at the first '=': "--view=a=b"
        // gives the option "--view" and the value "a=b". "-h=1" stays whole and ends up as an
        // unknown option. The value must be copied out before the resize cuts it off.
        if (option.rfind("--", 0) == 0) {
            if (const size_t eq = option.find('='); eq != std::string::npos) {
                inlineValue = option.substr(eq + 1);
                option.resize(eq);
            }
        }
        // The option's value, from "=value" or the next argument.
        auto value = [&](const char* what, std::string* out) {
            // An inline value wins even when it is empty, as in "--log=", which is why the path
            // helper below checks again. Otherwise the next argument is taken whatever it looks
            // like, so "--log --stats" names a file "--stats". Advancing i, captured by reference,
            // keeps the loop from reading that argument as an option.
            if (inlineValue) {
                *out = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                line.error = option + " needs a value (" + what + ")";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        // A file or folder: a value that is not empty.
        auto path = [&](const char* what, std::string* out) {
            // The error is already set when no value was found, so it is passed on as it is.
            if (!value(what, out)) return false;
            if (!out->empty()) return true;
            line.error = option + " needs a value (" + what + "), not an empty one";
            return false;
        };
        auto flag = [&](bool* target) {
            // Any inline value is refused, even an empty one: "--stats=" is an error, and so is
            // "--stats=1".
            if (inlineValue) {
                line.error = option + " takes no value (got '" + *inlineValue + "')";
                return false;
            }
            *target = true;
            return true;
        };

        std::string text;
        bool ok = true;
        if (option == "--help" || option == "-h") {
            // The result can be ignored because the parse ends here either way: "--help=x" leaves
            // help false and the error set. Later arguments are not looked at and the baseline
            // check is skipped, so "--baseline --script a --help" is no error, but a bad option
            // before --help has already returned its own.
            flag(&line.help);
            return line;
        } else if (option == "--version") {
            flag(&line.version);
            return line;
        } else if (option == "--width" || option == "--height") {
            long pixels = 0;
            // The assignment inside the condition is intended: a missing value leaves ok false, so
            // the check at the end of the loop returns with the error that the helper wrote.
            if ((ok = value("pixels", &text))) {
                if (!ParseWhole(text, 1, kMaxWindowSide, &pixels)) {
                    line.error = Bad(option, text, "a size in pixels (1 to 16384)");
                    ok = false;
                } else {
                    (option == "--width" ? line.width : line.height) = static_cast<int>(pixels);
                }
            }
        } else if (option == "--media") {
            ok = path("a folder", &line.mediaDir);
        } else if (option == "--log") {
            ok = path("a file", &line.logFile);
        } else if (option == "--fixed-dt") {
            double seconds = 0.0;
            if ((ok = value("seconds per frame", &text))) {
                if (!ParseSeconds(text, &seconds)) {
                    line.error = Bad(option, text, "a frame step in seconds (more than 0, at most 1)");
                    ok = false;
                } else {
                    line.fixedDt = seconds;
                }
            }
        } else if (option == "--frames") {
            long frames = 0;
            if ((ok = value("a number of frames", &text))) {
                if (!ParseWhole(text, 1, kMaxFrames, &frames)) {
                    line.error = Bad(option, text, "a number of frames (1 or more)");
                    ok = false;
                } else {
                    line.frames = frames;
                }
            }
        } else if (option == "--no-vsync") {
            ok = flag(&line.noVsync);
        } else if (option == "--full-redraw") {
            ok = flag(&line.fullRedraw);
        } else if (option == "--no-help") {
            ok = flag(&line.noHelp);
        } else if (option == "--hero-detail") {
            if ((ok = value("full or coarse", &text))) {
                // The field is set only for a name that is recognised; left empty, it means the
                // option was not given, which the baseline check relies on.
                if (const std::optional<HeroDetail> detail = HeroDetailFromName(text)) {
                    line.heroDetail = detail;
                } else {
                    line.error = Bad(option, text, "full or coarse");
                    ok = false;
                }
            }
        } else if (option == "--stats") {
            ok = flag(&line.stats);
        } else if (option == "--screenshot") {
            if ((ok = path("a .png file", &text))) {
                // Checked on the local text first, so a refused name never reaches the line's own
                // field.
                if (!EndsWith(text, ".png")) {
                    line.error = Bad(option, text, "a file name ending in .png");
                    ok = false;
                } else {
                    line.screenshotFile = text;
                }
            }
        } else if (option == "--view") {
            // Checked when put in place: a link's view that cannot be used
            // is said so, and the demo starts as without it.
            ok = value("a link's view", &line.viewLink);
        } else if (option == "--script") {
            ok = path("a file", &line.scriptFile);
        } else if (option == "--record") {
            ok = path("a file", &line.recordFile);
        } else if (option == "--no-message-box") {
            ok = flag(&line.noMessageBox);
        } else if (option == "--baseline") {
            ok = flag(&line.baseline);
        } else if (option == "--mesh") {
            ok = path("a mesh file", &line.meshFile);
        } else if (option == "--map") {
            if ((ok = path("a .map file", &text))) line.mapFiles.push_back(text);
        } else if (option == "--report") {
            // A JSON file, as a script's report line writes: one rule for both.
            if ((ok = path("a .json file", &text))) {
                if (!EndsWith(text, ".json")) {
                    line.error = Bad(option, text, "a file name ending in .json");
                    ok = false;
                } else {
                    line.reportFile = text;
                }
            }
        } else if (option == "--offscreen") {
            ok = flag(&line.offscreen);
        } else if (option.rfind("-", 0) == 0) {
            // This branch must stay after the known options, as it catches whatever else starts
            // with a dash, a lone "-" included.
            line.error = "unknown option '" + option + "' (astar-demo --help lists the options)";
            ok = false;
        } else {
            line.error = "unexpected argument '" + option + "' (astar-demo --help lists the options)";
            ok = false;
        }
        // The one exit for a refused option. Fields set by earlier arguments keep their values, so
        // callers must look at ok() before using the result.
        if (!ok) return line;
    }
    // The baseline window only clears and swaps: options it would ignore
    // are refused rather than dropped without a word.
    if (line.baseline) {
        // Tested after the loop so that the order on the command line does not matter: "--script a
        // --baseline" is refused just like the reverse. An empty string or list can stand for "not
        // given" because the path helper lets no empty value through. With several conflicts, the
        // first in this list is named, not the first typed.
        for (const auto& [given, name] : {std::pair{!line.scriptFile.empty(), "--script"},
                                          std::pair{!line.screenshotFile.empty(), "--screenshot"},
                                          std::pair{!line.recordFile.empty(), "--record"},
                                          std::pair{!line.meshFile.empty(), "--mesh"},
                                          std::pair{!line.mapFiles.empty(), "--map"},
                                          std::pair{!line.reportFile.empty(), "--report"},
                                          std::pair{line.heroDetail.has_value(), "--hero-detail"}}) {
            if (!given) continue;
            line.error = std::string("--baseline cannot be combined with ") + name +
                         " (the baseline window only clears and swaps)";
            return line;
        }
    }
    return line;
}

const char* DemoUsage() {
    // Written by hand apart from the parser's branches: a new option needs a line here too, and
    // the sizes quoted repeat the defaults in DemoCommandLine.
    return "Usage: astar-demo [options]\n"
           "  --help                 show this text and exit\n"
           "  --version              print the version and exit\n"
           "  --width W --height H   window client size in pixels (default 640 x 480)\n"
           "  --media DIR            look for media files in DIR first\n"
           "  --log FILE             write the debug log to FILE (default: standard error)\n"
           "  --fixed-dt SECONDS     advance the clock exactly this much per frame\n"
           "  --frames N             quit after N frames\n"
           "  --no-vsync             do not wait for the display's refresh (and, where the\n"
           "                         window system allows, redraw only what changed)\n"
           "  --full-redraw          draw the whole window every frame\n"
           "  --stats                print frame figures at exit\n"
           "  --screenshot FILE.png  save the last frame\n"
           "  --script FILE          play timed input from FILE\n"
           "  --view TEXT            put a browser link's view in place at start\n"
           "  --record FILE          write this session's input to FILE as a script\n"
           "  --no-message-box       report errors on standard error only\n"
           "  --no-help              no first steps card and no hint line at an interactive start\n"
           "  --hero-detail full|coarse\n"
           "                         the hero's mesh in full, or coarser when small on screen\n"
           "                         (default: coarse on a software renderer, else full)\n"
           "  --baseline             a window that only clears and swaps (frame-rate yardstick)\n"
           "  --mesh FILE            the character's mesh (default: tiny_4anim.x from the media)\n"
           "  --map FILE             a Moving AI .map file; may be given several times: the demo\n"
           "                         starts on the first, N goes through them, then the built-in maps\n"
           "  --report FILE.json     write the map, the hero and the last route to FILE at exit\n"
           "  --offscreen            draw without a window or display (pictures and scripts in\n"
           "                         CI); needs --frames N or a script that ends with quit\n";
}

const char* NoDisplayAdvice() {
    return "  - to see the window, set DISPLAY to a running X server (for example DISPLAY=:0);\n"
           "  - for pictures and scripts without a display, use astar-demo --offscreen\n"
           "    with --frames N or a --script that ends with quit;\n"
           "  - for the demonstration's log without a display, use astar-lab demo.\n";
}

std::string OffscreenEndError(const DemoCommandLine& line, bool scriptQuits) {
    // The parser accepts only frame counts from 1 up, so having a count at all is enough of an
    // end. The caller must say whether the script quits, because the line holds only the script's
    // file name. So "--offscreen --frames 1" may run, while "--offscreen" with a script that has
    // no quit gets the message.
    if (!line.offscreen || line.frames || scriptQuits) return {};
    return "--offscreen needs an end, as no one can close a window that is not shown: give --frames N, or a "
           "--script with a quit line";
}

}  // namespace astar::front
