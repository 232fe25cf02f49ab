#pragma once
// Result codes of the character layer: operations answer a code instead of
// throwing. Success is 0; failures are negative, as the platform's codes were.

#include <cstdint>

namespace astar::front::anim {

using ResultCode = std::int32_t;

inline constexpr ResultCode RESULT_OK = 0;
inline constexpr ResultCode RESULT_FAIL = -2147467259;           // general failure
inline constexpr ResultCode RESULT_OUT_OF_MEMORY = -2147024882;  // an allocation failed
inline constexpr ResultCode RESULT_INVALID_CALL = -2005530516;   // bad arguments or capacity exceeded

inline constexpr bool Succeeded(ResultCode code) { return code >= 0; }
inline constexpr bool Failed(ResultCode code) { return code < 0; }

}  // namespace astar::front::anim
