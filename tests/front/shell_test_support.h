#pragma once
// Helpers for the shell's tests: a headless world with the hero and a Shell
// in front of it, a second object that records every message it is given,
// and the window arithmetic of a click on something drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "agent/agent.h"
#include "shell/shell.h"
#include "test_movement_support.h"

namespace astar::front::test {

// Records each message with what the shell showed when it arrived.
class MessageRecorder : public StateMachine {
public:
    struct Received {
        MSG_Name name;
        MSG_Data data;
        objectID sender;
        ShellOptions optionsAtArrival;
    };

    MessageRecorder(GameObject& owner, const Shell* shell) : StateMachine(owner), m_shell(shell) {}
    std::vector<Received> received;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int /*state*/, int /*substate*/) override {
        if (event != EVENT_Message || !msg) return false;
        received.push_back({msg->GetMsgName(), msg->GetMsgData(), msg->GetSender(), m_shell->GetOptions()});
        return true;
    }

private:
    const Shell* m_shell;
};

inline Viewport WindowViewport(int width, int height) { return Viewport{0, 0, width, height, 0.0f, 1.0f}; }

// The pixel in which a world point is drawn: the one that contains its
// projection (pixel (px, py) covers [px, px + 1) x [py, py + 1)).
struct Pixel {
    int x, y;
    bool inside;  // within the viewport
};

inline Pixel DrawnPixel(const Vector3& world, const Viewport& viewport, const Matrix4& view,
                        const Matrix4& projection) {
    const Vector3 p = Vec3Project(world, viewport, projection, view, MatrixIdentity());
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    const bool inside = x >= viewport.x && x < viewport.x + viewport.width && y >= viewport.y &&
                        y < viewport.y + viewport.height;
    return {x, y, inside};
}

inline Vector3 CellCentre(int row, int col) {
    return Vector3(static_cast<float>(col) / 20.0f + 0.025f, 0.0f, static_cast<float>(row) / 20.0f + 0.025f);
}

// The hero's world with a Shell in front of it, as the running program has.
class ShellWorld : public astar::test::HeroWorld {
protected:
    // The builds of jps+ and sg wait here until a test runs them, instead
    // of on threads of their own.
    ShellWorld() {
        m_shell.SetPreprocessExecutor([this](std::function<void()> job) { m_preprocessJobs.push_back(std::move(job)); });
    }
    // A second object whose queue 0 machine records every message.
    MessageRecorder& AddRecorder() {
        Database& database = Database::GetSingleton();
        auto* object = new GameObject(database.GetNewObjectID(), 1, "Recorder");
        database.Store(object);
        object->CreateStateMachineManager();
        auto* recorder = new MessageRecorder(*object, &m_shell);
        object->GetStateMachineManager()->PushStateMachine(recorder, STATE_MACHINE_QUEUE_0, true);
        return *recorder;
    }
    const Agent& HeroAgentState() const { return dynamic_cast<const Agent&>(HeroAgent()); }
    void Press(int id, int times = 1) {
        for (int i = 0; i < times; ++i) m_shell.OnGuiEvent(id);
    }
    // A click at the pixel where the cell's centre is drawn.
    void ClickDrawnCell(int row, int col, const Viewport& viewport) {
        const Pixel pixel = DrawnPixel(CellCentre(row, col), viewport, m_shell.ViewMatrix(), m_shell.ProjectionMatrix());
        ASSERT_TRUE(pixel.inside);
        m_shell.OnLeftClick(pixel.x, pixel.y, viewport);
    }

    Shell m_shell;
    std::vector<std::function<void()>> m_preprocessJobs;
};

}  // namespace astar::front::test
