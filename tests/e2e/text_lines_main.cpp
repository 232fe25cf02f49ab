// A small program on the platform layer alone: draws lines of text with the
// demo's text writer and font over a white window and saves the picture, so
// that the end-to-end tests can compare the demo's panel with the lines it
// should show.
//
//   astar-text-lines LINES OUT.png
// LINES holds one text line a line: "x y r g b a text" (pixels, colour
// 0..1, the text after one space).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/gl_api.h"
#include "platform/gui_context.h"
#include "platform/screenshot.h"
#include "platform/text_writer.h"

namespace {

struct Line {
    int x = 0, y = 0;
    astar::front::TextColor color{0, 0, 0, 1};
    std::string text;
};

bool ReadLines(const char* path, std::vector<Line>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string row; std::getline(in, row);) {
        std::istringstream fields(row);
        Line line;
        if (!(fields >> line.x >> line.y >> line.color.r >> line.color.g >> line.color.b >> line.color.a)) return false;
        fields.get();  // the one space before the text
        std::getline(fields, line.text);
        lines.push_back(line);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace astar::front;
    std::vector<Line> lines;
    if (argc != 3 || !ReadLines(argv[1], lines)) {
        std::fprintf(stderr, "usage: astar-text-lines LINES OUT.png\n");
        return 2;
    }
    const std::string out = argv[2];
    Framework* framework = nullptr;
    GuiContext gui;
    const MediaSearch media("", ExecutableDirectory());
    int exitCode = 0;
    FrameworkCallbacks callbacks;
    callbacks.onDeviceCreated = [&] { return gui.Create(framework->Window(), SDL_GL_GetCurrentContext(), media); };
    callbacks.onDeviceDestroyed = [&] { gui.Destroy(); };
    callbacks.onFrameRender = [&](double, double) {
        glViewport(0, 0, framework->Width(), framework->Height());
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gui.NewFrame();
        TextWriter writer(gui.TextFont(), kTextCellHeight);
        writer.Begin();
        for (const Line& line : lines) {
            writer.SetInsertionPos(line.x, line.y);
            writer.SetForegroundColor(line.color);
            writer.DrawTextLine(line.text);
        }
        writer.End();
        gui.Render();
    };
    callbacks.afterRender = [&](long, bool) {
        std::string error;
        if (Failed(SaveScreenshot(out, framework->Width(), framework->Height(), error))) {
            std::fprintf(stderr, "%s\n", error.c_str());
            exitCode = 1;
        }
    };
    FrameworkSettings settings;
    settings.title = "text lines";
    settings.fixedStep = 1.0 / 60.0;
    settings.maxFrames = 1;
    Framework instance(settings, callbacks);
    framework = &instance;
    if (Failed(instance.Start())) return 1;
    instance.Run();
    instance.Shutdown();
    return exitCode;
}
