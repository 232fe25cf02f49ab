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
#include "lab_output.h"
#include "lab_text.h"
#include "progress.h"
#include "run_trace.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::lab {
namespace {

// Sends the debugger output to stdout or to a file for the command's life.
// Once a write to the stream has failed, nothing more is written to it.
class OutputRedirect {
public:
    explicit OutputRedirect(const char* command) : m_command(command) {}

    bool Open(const char* path) {
        if (!path) {
            m_previous = SetDebugOutputSink([](std::string_view text) {
                if (!std::ferror(stdout)) std::fwrite(text.data(), 1, text.size(), stdout);
            });
            return true;
        }
        m_file = std::fopen(path, "w");
        if (!m_file) {
            std::fprintf(stderr, "astar-lab %s: cannot write log file '%s': %s\n", m_command, path,
                         std::strerror(errno));
            return false;
        }
        m_path = path;
        std::FILE* file = m_file;
        m_previous = SetDebugOutputSink([file](std::string_view text) {
            if (!std::ferror(file)) std::fwrite(text.data(), 1, text.size(), file);
        });
        return true;
    }

    // Restores the previous sink, closes the log file and returns `exitCode`,
    // or kExitFailed when the log file or standard output lost a write
    // (each reported on standard error).
    int Finish(int exitCode) {
        Restore();
        if (m_file) {
            std::string reason;
            bool written = FlushStream(m_file, reason);
            errno = 0;
            if (std::fclose(m_file) != 0 && written) {
                written = false;
                reason = std::strerror(errno);
            }
            m_file = nullptr;
            if (!written) {
                std::fprintf(stderr, "astar-lab %s: cannot write the log file '%s': %s\n", m_command, m_path.c_str(),
                             reason.c_str());
                exitCode = kExitFailed;
            }
        }
        return FinishOutput(m_command, exitCode);
    }

    ~OutputRedirect() {
        Restore();
        if (m_file) std::fclose(m_file);
    }

private:
    void Restore() {
        if (m_restored) return;
        SetDebugOutputSink(std::move(m_previous));
        m_restored = true;
    }

    const char* m_command;
    std::FILE* m_file = nullptr;
    std::string m_path;
    DebugOutputSink m_previous;
    bool m_restored = false;
};

// Next map, then a few goals on it, the way a user would click them; a
// line per goal and a summary on standard output.
int RunDemo(RunTrace& trace) {
    HeadlessWorld world(false);
    trace.Start();  // before the hero is made, so that its first state is traced too
    world.GetWorld().Initialize();
    Database& database = Database::GetSingleton();
    Terrain& terrain = Terrain::GetSingleton();
    struct Goal {
        int row, col;
    };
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
    return trace.Finish() ? kExitOk : kExitFailed;
}

}  // namespace

int RunCommand(int argc, char** argv) {
    long frames = -1;
    const char* logPath = nullptr;
    const char* tracePath = nullptr;
    int goalRow = -1, goalCol = -1;  // --goal R,C: a click on that cell at the start
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            ++i;
            if (!ParseLong(argv[i], frames) || frames < 0)
                return ReportBadInput("run", Expects(arg, "a whole number of at least 0", argv[i]));
        } else if (arg == "--goal" && i + 1 < argc) {
            ++i;
            if (!ParseCell(argv[i], goalRow, goalCol) || goalRow < 0 || goalRow >= GRID_SIZE || goalCol < 0 ||
                goalCol >= GRID_SIZE)
                return ReportBadInput("run", Expects(arg, "ROW,COL on the 20 x 20 grid", argv[i]));
        } else if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (arg == "--trace" && i + 1 < argc) {
            tracePath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "astar-lab run: unexpected argument '%s' (usage: run --frames N [--goal R,C] "
                         "[--log FILE] [--trace FILE.json])\n",
                         argv[i]);
            return 2;
        }
    }
    if (frames < 0) {
        std::fprintf(stderr, "astar-lab run: --frames N is required\n");
        return 2;
    }
    OutputRedirect output("run");
    if (!output.Open(logPath)) return kExitFailed;
    RunTrace trace("run");
    if (tracePath && !trace.Open(tracePath)) return kExitFailed;
    int result = kExitOk;
    {
        HeadlessWorld world(false);
        trace.Start();  // before the hero is made, so that its first state is traced too
        world.GetWorld().Initialize();
        // The open map has no walls: every cell is a goal the hero walks to.
        if (goalRow >= 0)
            Database::GetSingleton().SendMsgToAllObjects(
                MSG_SetGoal, MSG_Data(Terrain::GetSingleton().GetCoordinates(goalRow, goalCol)));
        Progress progress("run", "frames", frames);
        for (long frame = 0; frame < frames; ++frame) {
            world.RunFrame();
            progress.Update(frame + 1);
        }
        progress.Clear();
        if (!trace.Finish()) result = kExitFailed;
    }
    return output.Finish(result);
}

int DemoCommand(int argc, char** argv) {
    const char* logPath = nullptr;
    const char* tracePath = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (arg == "--trace" && i + 1 < argc) {
            tracePath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "astar-lab demo: unexpected argument '%s' (usage: demo [--log FILE] [--trace FILE.json])\n",
                         argv[i]);
            return 2;
        }
    }
    OutputRedirect output("demo");
    if (!output.Open(logPath)) return kExitFailed;
    RunTrace trace("demo");
    if (tracePath && !trace.Open(tracePath)) return kExitFailed;
    return output.Finish(RunDemo(trace));
}

}  // namespace astar::lab
