// A small program on the platform layer alone: prints every device callback
// and frame step as it happens. The end-to-end tests run it on their display
// and read the order of the calls.
//
//   astar-framework-lifecycle
//       Run(): asks for a window resize at frame 2 and for the window's
//       close at frame 7.
//   astar-framework-lifecycle frames N [quit-at K]
//       Frame() called by hand with maxFrames N (and a quit asked for in
//       frame K): each call's result is printed, then one more call's.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/framework.h"

int main(int argc, char** argv) {
    using namespace astar::front;
    const bool byFrame = argc >= 3 && std::strcmp(argv[1], "frames") == 0;
    const long quitAt = argc >= 5 && std::strcmp(argv[3], "quit-at") == 0 ? std::atol(argv[4]) : -1;
    Framework* framework = nullptr;
    FrameworkCallbacks callbacks;
    callbacks.isDeviceAcceptable = [](std::string&) {
        std::printf("acceptable\n");
        return true;
    };
    callbacks.onDeviceCreated = [] {
        std::printf("created\n");
        return kResultOk;
    };
    callbacks.onDeviceReset = [](int width, int height) {
        std::printf("reset %d %d\n", width, height);
        return kResultOk;
    };
    callbacks.onDeviceLost = [] { std::printf("lost\n"); };
    callbacks.onDeviceDestroyed = [] { std::printf("destroyed\n"); };
    callbacks.onFrameMove = [&](double time, double elapsed) {
        std::printf("move %ld %.4f %.4f\n", framework->FrameCount(), time, elapsed);
    };
    callbacks.onFrameRender = [&](double, double) { std::printf("render %ld\n", framework->FrameCount()); };
    callbacks.beforeEvents = [&](long frame) {
        if (byFrame) {
            if (frame == quitAt) framework->RequestQuit();
            return;
        }
        if (frame == 2) SDL_SetWindowSize(framework->Window(), 800, 600);
        if (frame == 7) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    FrameworkSettings settings;
    settings.title = "framework life cycle";
    settings.fixedStep = 0.25;
    settings.maxFrames = byFrame ? std::atol(argv[2]) : 100;
    Framework instance(settings, callbacks);
    framework = &instance;
    instance.onRunEnd = [] { std::printf("run end\n"); };
    if (Failed(instance.Start())) return 1;
    if (byFrame) {
        bool more = true;
        while (more) {
            more = instance.Frame();
            std::printf("frame %s\n", more ? "true" : "false");
        }
        std::printf("again %s\n", instance.Frame() ? "true" : "false");
    } else {
        instance.Run();
    }
    instance.Shutdown();
    std::printf("end %ld\n", instance.FrameCount());
    return 0;
}
