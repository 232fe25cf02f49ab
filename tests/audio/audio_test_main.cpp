// astar-audio-tests: SDL's dummy audio output stands in for a sound card,
// so the tests hear nothing and need no hardware. Tests that want no output
// at all name a driver that does not exist.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
