// `run` and `demo`: drive the headless world frame by frame.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/debug_output.h"
#include "terrain/terrain.h"
#include "fsm/state_machine_manager.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::lab {
namespace {

// Sends the debugger output to stdout or to a file for the command's life.
class OutputRedirect {
public:
    bool Open(const char* path) {
        if (!path) {
            m_previous = SetDebugOutputSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); });
            return true;
        }
        m_file = std::fopen(path, "w");
        if (!m_file) {
            std::fprintf(stderr, "astar-lab: cannot write log file '%s': %s\n", path, std::strerror(errno));
            return false;
        }
        std::FILE* file = m_file;
        m_previous = SetDebugOutputSink([file](std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); });
        return true;
    }
    ~OutputRedirect() {
        SetDebugOutputSink(std::move(m_previous));
        if (m_file) std::fclose(m_file);
    }

private:
    std::FILE* m_file = nullptr;
    DebugOutputSink m_previous;
};

bool ParseCount(const char* text, long* value) {
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 0) return false;
    *value = parsed;
    return true;
}

}  // namespace

int RunCommand(int argc, char** argv) {
    long frames = -1;
    const char* logPath = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            if (!ParseCount(argv[++i], &frames)) {
                std::fprintf(stderr, "astar-lab run: --frames takes a whole number >= 0, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            std::fprintf(stderr, "astar-lab run: unexpected argument '%s' (usage: run --frames N [--log FILE])\n",
                         argv[i]);
            return 2;
        }
    }
    if (frames < 0) {
        std::fprintf(stderr, "astar-lab run: --frames N is required\n");
        return 2;
    }
    OutputRedirect output;
    if (!output.Open(logPath)) return 2;
    HeadlessWorld world;
    world.RunFrames(frames);
    return 0;
}

int DemoCommand(int argc, char** argv) {
    const char* logPath = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            std::fprintf(stderr, "astar-lab demo: unexpected argument '%s' (usage: demo [--log FILE])\n", argv[i]);
            return 2;
        }
    }
    OutputRedirect output;
    if (!output.Open(logPath)) return 2;

    HeadlessWorld world;
    Database& database = Database::GetSingleton();
    Terrain& terrain = Terrain::GetSingleton();
    struct Goal {
        int row, col;
    };
    // Next map, then a few goals on it, the way a user would click them.
    const Goal goals[] = {{17, 3}, {4, 15}, {12, 12}};
    for (int map = 0; map < 3; ++map) {
        GoToNextMap();
        for (const Goal& goal : goals) {
            if (terrain.IsWall(goal.row, goal.col)) continue;
            const Vector3 point = terrain.GetCoordinates(goal.row, goal.col);
            const double start = world.GetClock().Seconds();
            database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(point));
            world.RunFrames(60 * 8);
            GameObject* hero = FindHero();
            const StateMachine* agent = hero->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0);
            const Vector3 at = hero->GetBody()->GetPos();
            std::printf("demo: map %d, goal (%d, %d) set at %.3f s: hero at (%.3f, %.3f), %s\n",
                        terrain.GetMapIndex() - 1, goal.row, goal.col, start, at.x, at.z, agent->GetStateName());
        }
    }
    std::printf("demo: %ld frames, %.1f s of game time\n", world.GetFrameCount(), world.GetClock().Seconds());
    return 0;
}

}  // namespace astar::lab
