// A small program on the platform layer alone: prints every device callback
// and frame step as it happens, asks for a window resize at frame 2 and for
// the window's close at frame 7. The end-to-end tests run it on their display
// and read the order of the calls.

#include <cstdio>

#include "platform/framework.h"

int main() {
    using namespace astar::front;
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
    settings.maxFrames = 100;
    Framework instance(settings, callbacks);
    framework = &instance;
    if (Failed(instance.Start())) return 1;
    instance.Run();
    instance.Shutdown();
    std::printf("end %ld\n", instance.FrameCount());
    return 0;
}
