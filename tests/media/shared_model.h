#pragma once
// The character built once for all tests (building it takes a moment).

#include "character_media.h"
#include "loaded_character.h"

namespace astar::media::test {

const CharacterModel& Model();
const std::vector<MediaFile>& Files();
const MediaFile& File(const std::string& name);
// The .x file as Assimp reads it (the test fails when it cannot).
const LoadedCharacter& Loaded();

const Clip& ClipNamed(const std::string& name);

// Footfalls the program's callback keys announce: time in seconds and foot
// (0 left, 1 right). Walk: left at 0, right at half the period. Jog: eight
// keys at i x period / 8, foot (i + 1) mod 2, so the first is the right foot.
struct Footfall {
    double time;
    int foot;
};
std::vector<Footfall> CallbackFootfalls(const Clip& clip);

}  // namespace astar::media::test
