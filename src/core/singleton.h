#pragma once
// Single-instance base of every manager (Time, Database, MsgRoute, DebugLog,
// DebugDrawing, Terrain). The World constructs and destroys them; anyone may
// reach the live instance through T::GetSingleton().

#include "core/check.h"

namespace astar {

template <typename T>
class Singleton {
public:
    static T& GetSingleton() {
        ASTAR_CHECK(ms_Singleton != 0, "Singleton - GetSingleton");
        return *ms_Singleton;
    }
    // True while an instance exists; lets optional users skip quietly.
    static bool HasSingleton() { return ms_Singleton != nullptr; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() {
        ASTAR_CHECK(ms_Singleton == 0, "Singleton constructor");
        ms_Singleton = static_cast<T*>(this);
    }
    ~Singleton() {
        ASTAR_CHECK(ms_Singleton != 0, "Singleton destructor");
        // A newer instance may have replaced this one; only clear our own.
        if (ms_Singleton == static_cast<T*>(this)) ms_Singleton = nullptr;
    }

private:
    static inline T* ms_Singleton = nullptr;
};

}  // namespace astar
