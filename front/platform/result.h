#pragma once
// Result codes of the presentation's operations: they return a code instead
// of throwing. Success is 0; failures are negative 32-bit values.

#include <cstdint>

namespace astar::front {

using Result = int32_t;

inline constexpr Result kResultOk = 0;
inline constexpr Result kResultFail = static_cast<Result>(0x80004005u);         // general failure
inline constexpr Result kResultOutOfMemory = static_cast<Result>(0x8007000Eu);  // out of memory
inline constexpr Result kResultNotFound = static_cast<Result>(0x80070002u);     // a file was not found
inline constexpr Result kResultNotAvailable = static_cast<Result>(0x8876086Au); // device or feature missing

inline constexpr bool Succeeded(Result r) { return r >= 0; }
inline constexpr bool Failed(Result r) { return r < 0; }

// A short name of a code for messages ("file not found", ...).
const char* ResultName(Result r);

}  // namespace astar::front
