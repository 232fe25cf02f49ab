/*
 * Splits an effect file into plain structures and later joins the pieces into the full GLSL of one
 * shader stage. The parser reads line by line: a line with '@' in its first column is a directive
 * and closes the open section, and other lines go to the open section or must be blank or a
 * comment. Each section remembers its first file line, which AssembleShader writes back as a #line
 * directive. ResolveMacros settles the macros in between, once the caller's are known.
 */
#include "effect_source.h"

#include <cctype>
#include <sstream>

#include "platform/gl_api.h"

namespace astar::render {
namespace {

// Letters, digits and underscores, not starting with a digit, so the word can stand as a #define
// name. The casts matter because the ctype functions are undefined for negative char values.
bool IsIdentifier(const std::string& word) {
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Block comments are not recognised, so outside a section they are an error.
bool IsBlankOrComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line.compare(i, 2, "//") == 0;
}

}  // namespace

bool ParseEffectSource(const std::string& text, const std::string& fileName, EffectSource* out, std::string* error) {
    *out = EffectSource{};
    // Points into the vectors of *out. It stays valid because each directive clears it before it
    // can add to them, and they do not grow between directives.
    EffectSection* section = nullptr;  // the GLSL section being read, if any
    int lineNumber = 0;
    const auto fail = [&](const std::string& what) {
        *error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };

    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first column counts: an indented '@' inside a section is kept as GLSL text.
        if (line.empty() || line[0] != '@') {
            if (section) {
                if (section->firstLine == 0) section->firstLine = lineNumber;
                section->text += line;
                section->text += '\n';
            } else if (!IsBlankOrComment(line)) {
                return fail("text outside a GLSL section (start a section with @common, @vertex or @fragment)");
            }
            continue;
        }

        section = nullptr;
        const std::vector<std::string> words = Words(line);
        // There is at least one word, because the line starts with '@'.
        const std::string& directive = words[0];
        const auto beginSection = [&](EffectSection& target) {
            target = EffectSection{};
            target.firstLine = lineNumber + 1;
            section = &target;
        };
        if (directive == "@default") {
            // The value is the rest of the line, as a #define takes it.
            if (words.size() < 3 || !IsIdentifier(words[1])) return fail("@default needs a name and a value");
            // The search starts after the directive, so a name such as "de" is not found inside
            // "@default" itself.
            const size_t name = line.find(words[1], directive.size());
            const size_t value = line.find_first_not_of(" \t", name + words[1].size());
            // Keeps inner blanks and drops trailing ones. In "@default N 4  " the name is at 9 and
            // the value at 11, the last non-blank is also at 11, and the length is 11 + 1 - 11 =
            // 1.
            out->defaults.push_back({words[1], line.substr(value, line.find_last_not_of(" \t") + 1 - value)});
        } else if (directive == "@int") {
            if (words.size() != 3 || !IsIdentifier(words[1])) return fail("@int needs a name and a value");
            // The value stays text here; whether it is a number or a macro is settled in
            // Effect::FromText, which has the caller's macros.
            out->ints.push_back({words[1], words[2], lineNumber});
        } else if (directive == "@common") {
            if (words.size() != 1) return fail("@common takes no name");
            // A file may have several @common sections; they are kept apart, each with its own
            // first line, and used in file order.
            out->common.emplace_back();
            beginSection(out->common.back());
        } else if (directive == "@technique") {
            if (words.size() != 2 || !IsIdentifier(words[1])) return fail("@technique needs one name");
            for (const auto& t : out->techniques)
                if (t.name == words[1]) return fail("technique \"" + words[1] + "\" is defined twice");
            out->techniques.push_back({words[1], {}});
        } else if (directive == "@pass") {
            // Passes are run by index, so their names may repeat and need not be identifiers.
            if (words.size() != 2) return fail("@pass needs one name");
            if (out->techniques.empty()) return fail("@pass outside a technique");
            out->techniques.back().passes.push_back({words[1], {}, {}, false, false});
        } else if (directive == "@vertex" || directive == "@fragment") {
            if (words.size() != 1) return fail(directive + " takes no name");
            if (out->techniques.empty() || out->techniques.back().passes.empty())
                return fail(directive + " outside a pass");
            EffectPassSource& pass = out->techniques.back().passes.back();
            const bool vertex = directive == "@vertex";
            // A separate flag is needed because an empty section would look the same as an absent
            // one.
            bool& seen = vertex ? pass.hasVertex : pass.hasFragment;
            if (seen) return fail("pass \"" + pass.name + "\" has two " + directive.substr(1) + " shaders");
            seen = true;
            beginSection(vertex ? pass.vertex : pass.fragment);
        } else if (directive == "@end") {
            // The section was already closed above, so only the form is checked.
            if (words.size() != 1) return fail("@end takes no name");
        } else {
            return fail("unknown directive " + directive);
        }
    }

    // Checked at the end because the two shaders of a pass may come in either order. A technique
    // without passes is accepted, and Effect::Begin then returns 0.
    for (const auto& technique : out->techniques) {
        for (const auto& pass : technique.passes) {
            if (!pass.hasVertex || !pass.hasFragment) {
                *error = fileName + ": technique \"" + technique.name + "\", pass \"" + pass.name + "\" needs both " +
                         "a @vertex and a @fragment shader";
                return false;
            }
        }
    }
    if (out->techniques.empty()) {
        *error = fileName + ": no technique";
        return false;
    }
    return true;
}

// With A=1 from the caller and defaults A=2 and B=3, the result is A=1, B=3.
std::vector<EffectMacro> ResolveMacros(const EffectSource& source, const std::vector<EffectMacro>& macros) {
    std::vector<EffectMacro> resolved = macros;
    for (const EffectMacro& fallback : source.defaults) {
        bool given = false;
        for (const EffectMacro& m : macros) given = given || m.name == fallback.name;
        if (!given) resolved.push_back(fallback);
    }
    return resolved;
}

std::string AssembleShader(const EffectSource& source, const std::vector<EffectMacro>& resolvedMacros,
                           const EffectPassSource& pass, ShaderStage stage) {
    // The prologue goes first because GLSL wants #version ahead of any other code; the macros
    // follow so that the common sections can already test them.
    std::string glsl = front::GlslVersionPrologue();
    for (const EffectMacro& m : resolvedMacros) glsl += "#define " + m.name + " " + m.value + "\n";
    const auto append = [&glsl](const EffectSection& section) {
        glsl += "#line " + std::to_string(section.firstLine) + "\n";
        glsl += section.text;
    };
    for (const EffectSection& common : source.common) append(common);
    append(stage == ShaderStage::Vertex ? pass.vertex : pass.fragment);
    return glsl;
}

}  // namespace astar::render
