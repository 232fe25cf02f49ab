// Scripted input: the five events, comments and blank lines, errors that
// name the file and line, key names, and recordings that read back the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "shell/script.h"

namespace astar::front {
namespace {

// Checks the text form of scripted input in both directions: script text and files are parsed into
// lists of ScriptEvent, and a recorder writes events that the parser must read back as equal. The
// small builders make the expected events and set just the fields their type uses, leaving the
// line number at its default. Parsed events do carry line numbers, so these comparisons rest on an
// equality that leaves the line out. Clicks are held against the window size in a second pass over
// events already parsed, and key names are checked through the same lookups both ways.
ScriptEvent Click(long frame, int x, int y) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEventType::Click;
    e.x = x;
    e.y = y;
    return e;
}
ScriptEvent KeyPress(long frame, Key key) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEventType::Key;
    e.key = key;
    return e;
}
ScriptEvent Resize(long frame, int width, int height) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEventType::Resize;
    e.width = width;
    e.height = height;
    return e;
}
ScriptEvent Screenshot(long frame, const std::string& file) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEventType::Screenshot;
    e.file = file;
    return e;
}
ScriptEvent Quit(long frame) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEventType::Quit;
    return e;
}

// A temporary file of this process, removed afterwards.
class TempFile {
public:
    // Builds the path and creates nothing; the file appears with Write or when a recorder opens
    // it. The process id keeps two test runs at the same time off each other's files, so within
    // one run the names alone must differ.
    explicit TempFile(const std::string& name)
        : m_path((std::filesystem::temp_directory_path() /
                  ("astar-shell-" + std::to_string(::getpid()) + "-" + name))
                     .string()) {}
    // The result of the removal is ignored, so a file that was not created does no harm here.
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }
    // The stream is a temporary that is flushed and closed at the end of the statement, so a parse
    // right after sees the whole text. Opening truncates, so a second Write replaces the first.
    void Write(const std::string& text) const { std::ofstream(m_path, std::ios::binary) << text; }

private:
    std::string m_path;
};

TEST(ShellScript, ReadsEveryEventWithCommentsBlankLinesTabsAndWindowsLineEnds) {
    // Frame 10 stands twice because equal frames are allowed. The last line has no line end, and
    // "key n" must give the same key as a capital N.
    const std::string text =
        "# a session\n"
        "\n"
        "0 screenshot first.png\n"
        "10\tclick 320 240   # the middle of the window\r\n"
        "10 key n\n"
        "   12 key F10\n"
        "30 key PageUp\n"
        "40 resize 800 450\n"
        "41 key Left\n"
        "99 quit";
    const ScriptParseResult result = ParseScriptText(text, "s.txt");
    ASSERT_TRUE(result.ok()) << result.error;
    const std::vector<ScriptEvent> expected = {Screenshot(0, "first.png"), Click(10, 320, 240), KeyPress(10, Key::N),
                                               KeyPress(12, Key::F10),     KeyPress(30, Key::PageUp),
                                               Resize(40, 800, 450),       KeyPress(41, Key::Left),
                                               Quit(99)};
    EXPECT_EQ(result.events, expected);
    EXPECT_EQ(result.events[1].line, 4);
    EXPECT_EQ(result.events.back().line, 10);
}

TEST(ShellScript, AMalformedLineIsAnErrorNamingTheFileAndTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"word for a frame", "1 quit\nnext quit\n", "s.txt:2: bad frame number 'next'"},
        {"negative frame", "-3 quit\n", "s.txt:1: bad frame number '-3'"},
        {"frame with a fraction", "1.5 quit\n", "s.txt:1: bad frame number '1.5'"},
        {"frame too large", "99999999999999999999 quit\n", "s.txt:1: bad frame number '99999999999999999999'"},
        {"frame without an event", "\n\n7\n", "s.txt:3: frame 7 has no event"},
        {"unknown verb", "3 jump 1 2\n", "s.txt:1: unknown event 'jump'"},
        {"verb in capitals", "3 QUIT\n", "s.txt:1: unknown event 'QUIT'"},
        {"click without Y", "3 click 10\n", "s.txt:1: click needs X Y"},
        {"click with a third number", "3 click 10 20 30\n", "s.txt:1: unexpected '30' after click X Y"},
        {"click not a number", "3 click ten 20\n", "s.txt:1: click X 'ten' is not a pixel"},
        {"click negative", "3 click 10 -20\n", "s.txt:1: click Y '-20' is not a pixel"},
        {"key without a name", "3 key\n", "s.txt:1: key needs NAME"},
        {"key with two names", "3 key A B\n", "s.txt:1: unexpected 'B' after key NAME"},
        {"unknown key name", "3 key Hyper\n", "s.txt:1: unknown key name 'Hyper'"},
        {"resize to nothing", "3 resize 0 480\n", "s.txt:1: resize W '0' is not a window width"},
        {"resize too tall", "3 resize 640 100000\n", "s.txt:1: resize H '100000' is not a window height"},
        {"resize with one number", "3 resize 640\n", "s.txt:1: resize needs W H"},
        {"screenshot not a PNG", "3 screenshot shot.jpg\n", "s.txt:1: screenshot file 'shot.jpg' must end in .png"},
        {"screenshot without a file", "3 screenshot\n", "s.txt:1: screenshot needs FILE.png"},
        {"quit with a word", "3 quit now\n", "s.txt:1: unexpected 'now' after quit"},
        {"a comment is not a word", "3 quit # now\n4 quit#\n5 quit now#\n", "s.txt:3: unexpected 'now' after quit"},
        {"frames out of order", "5 key A\n5 key B\n4 key C\n", "s.txt:3: frame 4 comes after frame 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptParseResult result = ParseScriptText(c.text, "s.txt");
        EXPECT_FALSE(result.ok());
        // rfind from position 0 can match at the very start alone, so this tests a prefix: the
        // message may go on after the expected words.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        // One bad line voids the whole script; the good "1 quit" before "next quit" is not handed
        // out either.
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(ShellScript, AMissingFileIsAnErrorNamingIt) {
    const ScriptParseResult result = ParseScript("/nonexistent/folder/input.txt");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.rfind("/nonexistent/folder/input.txt: cannot open the script", 0), 0u) << result.error;
    // A folder exists, so it gets a message of its own instead of the one for a missing file; here
    // the text is compared whole.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(ParseScript(folder).error, folder + ": is a folder, not a script");
}

TEST(ShellScript, AFileIsReadWithItsOwnNameInErrors) {
    TempFile file("script.txt");
    file.Write("0 click 1 2\n1 key F12\n2 key Nope\n");
    const ScriptParseResult result = ParseScript(file.Path());
    EXPECT_EQ(result.error.rfind(file.Path() + ":3: unknown key name 'Nope'", 0), 0u) << result.error;
    // The same path with the bad third line gone: the next parse reads the file afresh and
    // succeeds.
    file.Write("0 click 1 2\n1 key F12\n");
    EXPECT_EQ(ParseScript(file.Path()).events, (std::vector<ScriptEvent>{Click(0, 1, 2), KeyPress(1, Key::F12)}));
}

TEST(ShellScript, ARecordingReadsBackAsTheSameEvents) {
    TempFile file("recording.txt");
    // Two clicks share frame 3, so the recording must keep the order within a frame and not just
    // the frame numbers.
    const std::vector<ScriptEvent> events = {KeyPress(0, Key::C),      Click(3, 100, 200), Click(3, 101, 201),
                                             KeyPress(17, Key::F10),   Resize(20, 1024, 768),
                                             Screenshot(21, "a.png"), KeyPress(22, Key::Digit7), Quit(400)};
    {
        // The recorder lives in this inner block, so its destructor has run before the last parse
        // below; closing must add nothing to the file.
        ScriptRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file.Path(), &error)) << error;
        for (const ScriptEvent& event : events) EXPECT_TRUE(recorder.Record(event, &error)) << error;
        // Each line is on disk at once, before the recorder closes.
        EXPECT_EQ(ParseScript(file.Path()).events, events);
    }
    EXPECT_EQ(ParseScript(file.Path()).events, events);
}

TEST(ShellScript, TheRecorderRefusesWhatWouldNotReadBack) {
    TempFile file("refused.txt");
    ScriptRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file.Path(), &error));
    // The error argument may be left out.
    EXPECT_TRUE(recorder.Record(KeyPress(5, Key::A)));
    EXPECT_FALSE(recorder.Record(KeyPress(4, Key::A), &error));  // back in time
    EXPECT_FALSE(recorder.Record(KeyPress(6, Key::None), &error));
    // The parser splits words at spaces, so it would take "two" as the file and stop at
    // "words.png".
    EXPECT_FALSE(recorder.Record(Screenshot(6, "two words.png"), &error));
    EXPECT_FALSE(recorder.Record(Screenshot(6, "shot.bmp"), &error));
    // The error still holds the text of the last refusal, which names the recording's own file.
    EXPECT_NE(error.find(file.Path()), std::string::npos);
    recorder.Close();
    // A refused event leaves not even part of a line behind: the file reads back as the one event
    // accepted.
    EXPECT_EQ(ParseScript(file.Path()).events, std::vector<ScriptEvent>{KeyPress(5, Key::A)});

    ScriptRecorder nowhere;
    EXPECT_FALSE(nowhere.Open("/nonexistent/folder/rec.txt", &error));
    EXPECT_EQ(error.rfind("/nonexistent/folder/rec.txt: cannot write the recording", 0), 0u) << error;
    // After a failed Open, Record reports failure instead of writing.
    EXPECT_FALSE(nowhere.Record(Quit(0), &error));
}

// A click outside the window would reach nothing; it is refused before the
// run, naming the line, against the size in force at that line.
TEST(ShellScript, AClickOutsideTheWindowIsAnErrorNamingTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // empty: accepted
    };
    // Pixels count from 0, so 639 and 479 are the last ones inside 640 x 480, and 640 is already
    // outside. In the last case the click at 500 400 passes under the starting size, and 500 100
    // fails after the resize to 320 x 240. The blank line in the second case shows that the
    // message uses the event's stored line, 3, and not its place in the list.
    const Case cases[] = {
        {"corners inside", "1 click 0 0\n2 click 639 479\n", ""},
        {"right of the window", "1 click 100 100\n\n3 click 640 10\n", "s.txt:3: click 640 10 is outside the 640 x 480 window"},
        {"below the window", "1 click 10 480\n", "s.txt:1: click 10 480 is outside the 640 x 480 window"},
        {"inside after a larger resize", "1 resize 800 600\n2 click 700 550\n", ""},
        {"outside after a smaller resize", "1 click 500 400\n2 resize 320 240\n3 click 500 100\n",
         "s.txt:3: click 500 100 is outside the 320 x 240 window"},
    };
    for (const Case& c : cases) {
        const ScriptParseResult parsed = ParseScriptText(c.text, "s.txt");
        // The text must parse first: a click beyond the window is well-formed, and the parser is
        // not told a window size.
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
        EXPECT_EQ(CheckScriptClicks(parsed.events, 640, 480, "s.txt"), c.error) << c.name;
    }
    // The starting size is the window's own (--width, --height).
    EXPECT_EQ(CheckScriptClicks(ParseScriptText("1 click 1000 700\n", "s.txt").events, 1024, 768, "s.txt"), "");
}

TEST(ShellKeys, EveryNamedKeyReadsBackFromItsNameInAnyCase) {
    int named = 0;
    for (int code = 1; code < 256; ++code) {
        const Key key = static_cast<Key>(code);
        const std::string name(KeyName(key));
        // Codes without a name are skipped here, so a key that lost its name would go unnoticed
        // but for the count after the loop.
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(KeyFromName(name), key) << name;
        std::string lower = name;
        // tolower is defined for values of unsigned char and EOF, hence the cast before the call.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyFromName(lower), key) << lower;
    }
    // The sum is 66; a key that gains or loses a name must change it.
    EXPECT_EQ(named, 26 + 10 + 12 + 15 + 3);  // letters, digits, F keys, named keys, '[', ']' and '/'
    EXPECT_EQ(KeyCode(Key::N), 78);
    EXPECT_EQ(KeyCode(Key::F10), 121);
    EXPECT_EQ(KeyName(Key::PageDown), "PageDown");
    for (const char* unknown : {"", "F13", "F0", "AA", "Page Up", "Shift"}) EXPECT_FALSE(KeyFromName(unknown)) << unknown;
}

}  // namespace
}  // namespace astar::front
