/*
 * Lets the code of a state use its persistent cells like ordinary local variables. The base
 * template moves the value between cell and proxy, while the derived classes add the operators of
 * their type, and those that change the copy go through Modify so that the destructor knows to
 * store it. Two live proxies of one cell hold separate copies, and the changed one destroyed last
 * decides what stays. The machine must outlive its proxies.
 */
#pragma once
// Typed proxies of state variables. A proxy reads its cell when it is
// declared and writes the copy back when it goes out of scope, if it was
// changed. Declared while the block is probed, it only creates the cell.

#include <type_traits>

#include "fsm/state_machine.h"

namespace astar {

// The kind recorded for a proxy's cell.
template <typename T>
constexpr StateVariableKind StateVariableKindOf() {
    // Types are compared exactly, without conversions, so a Vector2* is never taken for a void*.
    if constexpr (std::is_same_v<T, int>) return STATE_VARIABLE_INT;
    else if constexpr (std::is_same_v<T, float>) return STATE_VARIABLE_FLOAT;
    else if constexpr (std::is_same_v<T, bool>) return STATE_VARIABLE_BOOL;
    else if constexpr (std::is_same_v<T, objectID>) return STATE_VARIABLE_OBJECTID;
    else if constexpr (std::is_same_v<T, Vector2*>) return STATE_VARIABLE_VECTOR2;
    else if constexpr (std::is_same_v<T, Vector3*>) return STATE_VARIABLE_VECTOR3;
    else if constexpr (std::is_same_v<T, void*>) return STATE_VARIABLE_POINTER;
    else return STATE_VARIABLE_UNKNOWN;
}

// Getter and Setter are fixed at compile time and must belong to the same union member, or the
// value would be read back as another type.
template <typename T, T (StateMachine::*Getter)(int, int), void (StateMachine::*Setter)(T, int, int)>
class StateVariableBase {
public:
    // name: the declared identifier, recorded with the cell for displays.
    StateVariableBase(int id, StateMachine* machine, int selector, bool create, const char* name = nullptr)
        : m_id(id),
          m_machine(machine),
          m_selector(selector),
          m_create(create),
          m_generation(machine->GetStateVariableGeneration(selector)) {
        // Creation must come before the description, which is ignored for a missing cell. One call
        // appends at most one cell, so ids have to be declared in order from 0. The cell is not
        // read here, and the block sees zero, false or null.
        if (create) {
            machine->CreateStateVariable(id, selector);
            machine->DescribeStateVariable(id, selector, name, StateVariableKindOf<T>());
        } else
            m_value = (machine->*Getter)(id, selector);
    }
    // Runs on every way out of the scope, early returns included. Until then the cell keeps its
    // old value for anyone else who reads it.
    ~StateVariableBase() {
        // Not into the cells of another block: if the cell read has been
        // freed meanwhile, the value went with its state or substate.
        if (m_modified && !m_create && m_machine->GetStateVariableGeneration(m_selector) == m_generation)
            (m_machine->*Setter)(m_value, m_id, m_selector);
    }
    // A copied proxy would write the cell a second time, possibly with an older value.
    StateVariableBase(const StateVariableBase&) = delete;
    // This also deletes assignment between two proxies of the same class: a = b does not compile,
    // while a = b.Get() does.
    StateVariableBase& operator=(const StateVariableBase&) = delete;

    operator T() const { return m_value; }
    // For places where the implicit conversion does not apply, such as template argument
    // deduction.
    T Get() const { return m_value; }

protected:
    // Marks the value as changed even if the caller stores the same one again. A derived operator
    // that wrote m_value directly would lose its change at the end of the scope.
    T& Modify() {
        m_modified = true;
        return m_value;
    }
    T m_value{};

private:
    int m_id;
    StateMachine* m_machine;
    // 0 selects the cells of the state, any other value those of the substate.
    int m_selector;
    // Suppresses the write-back, so whatever a probed block assigns is dropped.
    bool m_create;
    uint32_t m_generation;  // the machine's cell generation when the cell was read
    bool m_modified = false;
};

class StateVariableInt
    : public StateVariableBase<int, &StateMachine::GetStateVariableInt, &StateMachine::SetStateVariableInt> {
public:
    using StateVariableBase::StateVariableBase;
    StateVariableInt& operator=(int v) { Modify() = v; return *this; }
    StateVariableInt& operator+=(int v) { Modify() += v; return *this; }
    StateVariableInt& operator-=(int v) { Modify() -= v; return *this; }
    StateVariableInt& operator*=(int v) { Modify() *= v; return *this; }
    // Plain int division: 7 / 2 leaves 3, and a zero divisor is undefined behaviour, as it is for
    // %=.
    StateVariableInt& operator/=(int v) { Modify() /= v; return *this; }
    StateVariableInt& operator%=(int v) { Modify() %= v; return *this; }
    StateVariableInt& operator<<=(int v) { Modify() <<= v; return *this; }
    StateVariableInt& operator>>=(int v) { Modify() >>= v; return *this; }
    StateVariableInt& operator&=(int v) { Modify() &= v; return *this; }
    StateVariableInt& operator|=(int v) { Modify() |= v; return *this; }
    StateVariableInt& operator^=(int v) { Modify() ^= v; return *this; }
    StateVariableInt& operator++() { ++Modify(); return *this; }
    StateVariableInt& operator--() { --Modify(); return *this; }
    // The postfix forms return the old value as a plain int, since a proxy cannot be copied: at 5
    // the result is 5 and the copy becomes 6.
    int operator++(int) { return Modify()++; }
    int operator--(int) { return Modify()--; }
    // The value-returning operators come from the conversion to int.
};

class StateVariableFloat
    : public StateVariableBase<float, &StateMachine::GetStateVariableFloat, &StateMachine::SetStateVariableFloat> {
public:
    using StateVariableBase::StateVariableBase;
    StateVariableFloat& operator=(float v) { Modify() = v; return *this; }
    // Without the int overloads, an int argument would fit float and double equally well and the
    // call would be ambiguous.
    StateVariableFloat& operator=(int v) { Modify() = static_cast<float>(v); return *this; }
    StateVariableFloat& operator+=(float v) { Modify() += v; return *this; }
    StateVariableFloat& operator-=(float v) { Modify() -= v; return *this; }
    StateVariableFloat& operator*=(float v) { Modify() *= v; return *this; }
    StateVariableFloat& operator/=(float v) { Modify() /= v; return *this; }
    StateVariableFloat& operator+=(int v) { Modify() += static_cast<float>(v); return *this; }
    StateVariableFloat& operator-=(int v) { Modify() -= static_cast<float>(v); return *this; }
    StateVariableFloat& operator*=(int v) { Modify() *= static_cast<float>(v); return *this; }
    // The divisor is converted first, so 5.0 divided by the int 2 gives 2.5. Ints beyond 2^24 may
    // be rounded: 16777217 becomes 16777216.
    StateVariableFloat& operator/=(int v) { Modify() /= static_cast<float>(v); return *this; }
    // Double literals (10.0) are taken as floats rather than left ambiguous.
    StateVariableFloat& operator=(double v) { return *this = static_cast<float>(v); }
    // The operand is rounded to float before the addition, and the cast selects the float
    // overload, so the call does not recurse.
    StateVariableFloat& operator+=(double v) { return *this += static_cast<float>(v); }
    StateVariableFloat& operator-=(double v) { return *this -= static_cast<float>(v); }
    StateVariableFloat& operator*=(double v) { return *this *= static_cast<float>(v); }
    StateVariableFloat& operator/=(double v) { return *this /= static_cast<float>(v); }
};

class StateVariableBool
    : public StateVariableBase<bool, &StateMachine::GetStateVariableBool, &StateMachine::SetStateVariableBool> {
public:
    using StateVariableBase::StateVariableBase;
    // Numbers convert on the way in: assigning 2 makes the copy true, and the cell then stores 1.
    StateVariableBool& operator=(bool v) { Modify() = v; return *this; }
};

class StateVariableObjectID : public StateVariableBase<objectID, &StateMachine::GetStateVariableObjectID,
                                                       &StateMachine::SetStateVariableObjectID> {
public:
    using StateVariableBase::StateVariableBase;
    StateVariableObjectID& operator=(objectID v) { Modify() = v; return *this; }
};

// Only the address is kept. The object behind it is not owned and must live as long as the state
// uses it.
class StateVariablePointer : public StateVariableBase<void*, &StateMachine::GetStateVariablePointer,
                                                      &StateMachine::SetStateVariablePointer> {
public:
    using StateVariableBase::StateVariableBase;
    StateVariablePointer& operator=(void* v) { Modify() = v; return *this; }
};

class StateVariableVector2 : public StateVariableBase<Vector2*, &StateMachine::GetStateVariableVector2,
                                                      &StateMachine::SetStateVariableVector2> {
public:
    using StateVariableBase::StateVariableBase;
    // Points the cell at another vector; no components are copied.
    StateVariableVector2& operator=(Vector2* v) { Modify() = v; return *this; }
    // Writes through the arrow reach the caller's vector at once and need no write-back. The
    // pointer is null in a probed block and in a new cell, so assign a vector before using it.
    Vector2* operator->() const { return m_value; }
};

// Follows the same rules as the Vector2 proxy: assignment changes the pointer, the arrow changes
// the vector itself.
class StateVariableVector3 : public StateVariableBase<Vector3*, &StateMachine::GetStateVariableVector3,
                                                      &StateMachine::SetStateVariableVector3> {
public:
    using StateVariableBase::StateVariableBase;
    StateVariableVector3& operator=(Vector3* v) { Modify() = v; return *this; }
    Vector3* operator->() const { return m_value; }
};

}  // namespace astar
