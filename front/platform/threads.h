#pragma once
// Whether the program may start threads of its own. A browser page built
// without shared memory (the web build) runs on the page's one thread: work
// that would go to a thread runs in the frame that asks for it there.

namespace astar::front {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPlatformHasThreads = false;
#else
inline constexpr bool kPlatformHasThreads = true;
#endif

}  // namespace astar::front
