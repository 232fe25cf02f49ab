/*
 * Builds and parses the preprocessing file as one in-memory string, so that a file is accepted
 * only when its header, its section sizes and its checksums agree. PrepareForSearch computes the
 * header afresh from its own map and planner, and reading compares the file's start with it
 * instead of parsing it. Writing and reading share the word, name and hash helpers, so a change of
 * layout must be made on both sides.
 */
#include "entry_file.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr size_t kNameBytes = 8;
const char* const kEnd = "end";

// The product wraps modulo 2^64, as unsigned arithmetic does. Zero bytes give the starting value,
// which is therefore the checksum stored for "end".
uint64_t Fnv1a(const uint8_t* bytes, size_t size) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void PutWord(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// The caller must have checked that 8 bytes remain at `at`. The cast to uint8_t keeps a byte of
// 0x80 or more from sign-extending over the bytes already gathered.
uint64_t GetWord(const std::string& in, size_t at) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    return value;
}

void PutSection(std::string& out, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string padded = name.substr(0, kNameBytes);
    padded.resize(kNameBytes, '\0');
    out += padded;
    PutWord(out, bytes.size());
    out.append(bytes.begin(), bytes.end());
    PutWord(out, Fnv1a(bytes.data(), bytes.size()));
}

}  // namespace

std::string EntryFileHeader(const std::string& planner, const std::vector<bool>& bits, int width, int height) {
    // The hash sees only the sequence of cells, so a 2 x 3 and a 3 x 2 map can share it; the width
    // and height in the text tell them apart.
    uint64_t hash = 1469598103934665603ull;
    for (bool bit : bits) hash = (hash ^ (bit ? 1u : 0u)) * 1099511628211ull;
    std::ostringstream text;
    text << "tarnwick-entry " << planner << ' ' << width << ' ' << height << ' ' << hash << '\n';
    return text.str();
}

bool WriteEntryFile(const std::string& filename, const std::string& header, const std::vector<EntrySection>& sections,
                    std::string& error) {
    std::string out = header;
    for (const EntrySection& section : sections) PutSection(out, section.name, section.bytes);
    PutSection(out, kEnd, {});
    std::ofstream file(filename, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the test
    // below.
    if (file) file.close();
    if (!file) {
        error = "cannot write " + filename;
        return false;
    }
    return true;
}

bool ReadEntryFile(const std::string& filename, const std::string& header, std::vector<EntrySection>& sections,
                   std::string& error) {
    sections.clear();
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        error = "cannot read the file";
        return false;
    }
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The header's newline takes part, so a hash that merely begins with the expected digits does
    // not match.
    if (in.compare(0, header.size(), header) != 0) {
        error = "it was written for another map or planner (its first line is not \"" +
                header.substr(0, header.size() - 1) + "\")";
        return false;
    }
    // From here on `at` never exceeds in.size(), which keeps the unsigned subtractions below from
    // wrapping.
    size_t at = header.size();
    for (;;) {
        // Sizes are compared with what is left before anything is taken, so
        // a damaged size cannot send the reading past the end.
        if (in.size() - at < kNameBytes + 8) {
            error = "it is cut short (no \"end\" section)";
            return false;
        }
        std::string name = in.substr(at, kNameBytes);
        name.resize(name.find('\0') == std::string::npos ? kNameBytes : name.find('\0'));
        const uint64_t size = GetWord(in, at + kNameBytes);
        at += kNameBytes + 8;
        // The first test must precede the subtraction of size. With 20 bytes left, a size of 12
        // leaves just the checksum's 8 and passes; 13 is refused.
        if (size > in.size() - at || in.size() - at - size < 8) {
            error = "it is cut short (in section \"" + name + "\")";
            return false;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(in.data() + at);
        if (GetWord(in, at + size) != Fnv1a(bytes, size)) {
            error = "it is damaged (section \"" + name + "\" does not match its checksum)";
            return false;
        }
        if (name == kEnd) {
            if (size != 0 || at + size + 8 != in.size()) {
                error = "it is damaged (its \"end\" section is not its last)";
                return false;
            }
            return true;
        }
        // Sections stay in the vector when a later one fails, so callers must go by the return
        // value.
        sections.push_back(EntrySection{name, std::vector<uint8_t>(bytes, bytes + size)});
        at += size + 8;
    }
}

// The pointer is into the caller's vector and lasts only until that is changed or destroyed; of
// duplicate names the first wins.
const EntrySection* FindSection(const std::vector<EntrySection>& sections, const std::string& name) {
    for (const EntrySection& section : sections)
        if (section.name == name) return &section;
    return nullptr;
}
