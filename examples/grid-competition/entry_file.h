// The file an entry's PreprocessMap writes and its PrepareForSearch reads.
//
// A first line of text names the entry's planner and the map (its width,
// its height and a checksum of its cells), so that a file of another map or
// planner is refused. Sections follow, each
//   a name      8 bytes, ASCII, padded with zeros ("jps+")
//   a size      8 bytes, little-endian: the bytes that follow
//   the bytes
//   a checksum  8 bytes, little-endian: FNV-1a of the bytes
// and the file ends with a section named "end" holding nothing, so that a
// file cut short between two sections is refused too. Each planner that
// keeps what it worked out adds a section of its own under its own name;
// a planner that keeps nothing writes only "end".
//
//   std::string error;
//   WriteEntryFile(filename, header, {{"jps+", bytes}}, error);
//   std::vector<EntrySection> sections;
//   if (!ReadEntryFile(filename, header, sections, error)) ...  // error says why
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EntrySection {
    std::string name;            // at most 8 characters
    std::vector<uint8_t> bytes;  // what the planner kept
};

// The first line (with its newline) for a planner and a map.
std::string EntryFileHeader(const std::string& planner, const std::vector<bool>& bits, int width, int height);

// Writes the header, the sections and "end". False (and why) when the file
// cannot be written.
bool WriteEntryFile(const std::string& filename, const std::string& header, const std::vector<EntrySection>& sections,
                    std::string& error);

// Reads a file written by WriteEntryFile with this header into `sections`
// (without "end"). False, with the reason, when the file is missing, is for
// another map or planner (another header), is cut short, or a section's
// checksum is wrong.
bool ReadEntryFile(const std::string& filename, const std::string& header, std::vector<EntrySection>& sections,
                   std::string& error);

// The section of that name, or null.
const EntrySection* FindSection(const std::vector<EntrySection>& sections, const std::string& name);
