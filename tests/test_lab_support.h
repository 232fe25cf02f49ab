#pragma once
// Running the astar-lab binary from tests, and a minimal JSON reader for its
// output.

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace astar::test {

struct LabResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A write that fails (no folder, full disk) fails the test that asked for it.
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) ADD_FAILURE() << "cannot write " << path;
}

// A fresh folder of the running test's own (suite, test and process in its
// name), so that runs side by side never share a file; with a trailing '/'.
inline std::string TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("astar_") + info->test_suite_name() + "_" + info->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder, error)) ADD_FAILURE() << "cannot make " << folder << ": " << error.message();
    return folder.string() + "/";
}

inline std::string LabTempBase() {
    static int counter = 0;
    return ::testing::TempDir() + "astar_lab_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

inline int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs `astar-lab ARGUMENTS` (arguments are passed to the shell as written).
// Standard output is captured, or sent to `stdoutPath` when one is given
// (then `out` stays empty).
inline LabResult RunLab(const std::string& arguments, const std::string& stdoutPath = "") {
    const std::string base = LabTempBase();
    const std::string out = stdoutPath.empty() ? base + ".out" : stdoutPath;
    const std::string command = std::string(ASTAR_LAB_PATH) + " " + arguments + " >" + out + " 2>" + base + ".err";
    LabResult result;
    result.exitCode = ExitCodeOf(std::system(command.c_str()));
    if (stdoutPath.empty()) result.out = ReadFile(out);
    result.err = ReadFile(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return result;
}

// Runs `astar-lab ARGUMENTS` with standard output into a pipe whose reading
// end is already closed, so that every write to it fails. With
// `ignoreBrokenPipe` the lab starts with SIGPIPE ignored (as under a parent
// that ignores it) and sees the error EPIPE; otherwise SIGPIPE has its default
// action. exitCode is -1 when the lab was killed by a signal; `signal` names it.
struct PipeResult {
    int exitCode = -1;
    int signal = 0;
    std::string err;
};

inline PipeResult RunLabIntoClosedPipe(const std::string& arguments, bool ignoreBrokenPipe) {
    const std::string errPath = LabTempBase() + ".err";
    const std::string command = "exec " + std::string(ASTAR_LAB_PATH) + " " + arguments + " 2>" + errPath;
    int ends[2];
    if (::pipe(ends) != 0) return {};
    ::close(ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    PipeResult result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
    result.exitCode = ExitCodeOf(status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The last line of a command's output, or a failure and "" when it printed nothing.
inline std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty()) {
        ADD_FAILURE() << "no output";
        return {};
    }
    return lines.back();
}

// Bad input: exit code 2, nothing on standard output, one line on standard error.
inline void ExpectBadInput(const LabResult& result, const std::string& what) {
    EXPECT_EQ(result.exitCode, 2) << what;
    EXPECT_TRUE(result.out.empty()) << what << ": " << result.out;
    EXPECT_EQ(Lines(result.err).size(), 1u) << what << ": " << result.err;
}

inline std::string DataFile(const std::string& name) { return std::string(ASTAR_TEST_DATA_DIR) + "/" + name; }

// A JSON value: null, bool, number, string, array or object.
struct Json {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json& operator[](const std::string& key) const {
        static const Json missing;
        const auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
    const Json& operator[](size_t index) const { return items.at(index); }
    size_t size() const { return kind == kArray ? items.size() : members.size(); }
};

// Parses one JSON document; false on any syntax error or trailing text.
class JsonReader {
public:
    static bool Parse(const std::string& text, Json& value) {
        JsonReader reader(text);
        if (!reader.Value(value)) return false;
        reader.Space();
        return reader.m_at == text.size();
    }

private:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    void Space() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }
    bool Literal(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0) return false;
        m_at += w.size();
        return true;
    }
    bool String(std::string& out) {
        if (m_text[m_at] != '"') return false;
        for (++m_at; m_at < m_text.size() && m_text[m_at] != '"'; ++m_at) {
            if (m_text[m_at] == '\\') return false;  // the lab never escapes
            out += m_text[m_at];
        }
        if (m_at >= m_text.size()) return false;
        ++m_at;
        return true;
    }
    bool Value(Json& v) {
        Space();
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '{') {
            v.kind = Json::kObject;
            ++m_at;
            Space();
            if (m_text[m_at] == '}') return ++m_at, true;
            for (;;) {
                Space();
                std::string key;
                if (!String(key)) return false;
                Space();
                if (m_text[m_at++] != ':') return false;
                if (!Value(v.members[key])) return false;
                Space();
                if (m_text[m_at] == ',') { ++m_at; continue; }
                if (m_text[m_at] == '}') return ++m_at, true;
                return false;
            }
        }
        if (c == '[') {
            v.kind = Json::kArray;
            ++m_at;
            Space();
            if (m_text[m_at] == ']') return ++m_at, true;
            for (;;) {
                v.items.emplace_back();
                if (!Value(v.items.back())) return false;
                Space();
                if (m_text[m_at] == ',') { ++m_at; continue; }
                if (m_text[m_at] == ']') return ++m_at, true;
                return false;
            }
        }
        if (c == '"') return v.kind = Json::kString, String(v.text);
        if (Literal("true")) return v.kind = Json::kBool, v.boolean = true, true;
        if (Literal("false")) return v.kind = Json::kBool, v.boolean = false, true;
        if (Literal("null")) return v.kind = Json::kNull, true;
        const char* begin = m_text.c_str() + m_at;
        char* end = nullptr;
        v.number = std::strtod(begin, &end);
        if (end == begin) return false;
        v.kind = Json::kNumber;
        m_at += static_cast<size_t>(end - begin);
        return true;
    }

    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace astar::test
