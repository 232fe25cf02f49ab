#pragma once
// Single-instance base of every manager (Time, Database, MsgRoute, DebugLog,
// DebugDrawing, Terrain). The World constructs and destroys them; anyone may
// reach the live instance through T::GetSingleton().
//
// Instances nest: a second instance made while one is registered takes the
// registration, and when it is destroyed the one it replaced is registered
// again. So a world made inside a running world (a headless self-test run,
// say) works and hands the running world back when it ends. A second
// instance is a mistake unless it is announced: while a SingletonNesting
// lives, new instances nest on purpose and their construction is not
// reported.

#include "core/check.h"

namespace astar {

// Announces, while alive, that the singletons being made nest inside the
// live ones on purpose.
class SingletonNesting {
public:
    SingletonNesting() { ++ms_depth; }
    ~SingletonNesting() { --ms_depth; }
    SingletonNesting(const SingletonNesting&) = delete;
    SingletonNesting& operator=(const SingletonNesting&) = delete;
    static bool IsAnnounced() { return ms_depth > 0; }

private:
    static inline int ms_depth = 0;
};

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
    Singleton() : m_replaced(ms_Singleton) {
        ASTAR_CHECK(ms_Singleton == 0 || SingletonNesting::IsAnnounced(), "Singleton constructor");
        ms_Singleton = static_cast<T*>(this);
    }
    ~Singleton() {
        ASTAR_CHECK(ms_Singleton != 0, "Singleton destructor");
        if (ms_Singleton == static_cast<T*>(this)) {
            ms_Singleton = m_replaced;  // the instance this one replaced, if any
            return;
        }
        // Destroyed out of order: take this instance out of the chain of
        // replaced instances, so that none of them restores it later.
        for (Singleton* newer = ms_Singleton; newer; newer = newer->m_replaced) {
            if (newer->m_replaced == static_cast<T*>(this)) {
                newer->m_replaced = m_replaced;
                return;
            }
        }
    }

private:
    static inline T* ms_Singleton = nullptr;
    T* m_replaced;  // the instance registered before this one; not owned
};

}  // namespace astar
