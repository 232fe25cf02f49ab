/*
 * Payloads and messages are plain values, so copying a message copies its payload too. In a
 * payload, the constructors and SetInt write the tag together with the matching union member, and
 * the tag then tells readers which member is meaningful. A message keeps its name, ids, delivery
 * time and scope state in fields of their own, while queue, scope and three flags share one word
 * that setters change through SetBits and getters unpack by mask and shift.
 */
#pragma once
// Message values: a typed payload (MSG_Data) and one message (MSG_Object)
// with its routing attributes.

#include <cstdint>

#include "core/vector.h"
#include "fsm/msg_names.h"
#include "world/object_id.h"

namespace astar {

// Packed into two bits of a message, so values must stay within 0 to 3.
enum MSG_Scope { SCOPE_TO_SUBSTATE = 0, SCOPE_TO_STATE = 1, NO_SCOPE = 2 };

// Packed into three bits, so no value may exceed 7. STATE_MACHINE_NUM_QUEUES counts queues 0 to 3;
// the two values above it are not indices into a table of that size.
enum StateMachineQueue {
    STATE_MACHINE_QUEUE_0 = 0,
    STATE_MACHINE_QUEUE_1 = 1,
    STATE_MACHINE_QUEUE_2 = 2,
    STATE_MACHINE_QUEUE_3 = 3,
    STATE_MACHINE_NUM_QUEUES = 4,
    STATE_MACHINE_QUEUE_ALL = 5,
    STATE_MACHINE_QUEUE_NULL = 6,
};

// A new type needs a value here, a union member, a constructor, a getter and a case in operator==,
// which otherwise reports the type as unknown.
enum MSG_DataType {
    MSG_DATA_INVALID = 0,
    MSG_DATA_INT = 1,
    MSG_DATA_FLOAT = 2,
    MSG_DATA_BOOL = 3,
    MSG_DATA_OBJECTID = 4,
    MSG_DATA_POINTER = 5,
    MSG_DATA_VECTOR2 = 6,
    MSG_DATA_VECTOR3 = 7,
};

// A small tagged value, copied by value. A pointer payload is not owned.
class MSG_Data {
public:
    // Leaves the tag invalid and the union zeroed by its member initializer.
    MSG_Data() : m_valueType(MSG_DATA_INVALID) {}
    // The argument's type alone picks the tag, and explicit keeps a bare number from turning into
    // a payload unnoticed. A double matches int, float and bool equally well and does not compile,
    // so write 2.0f.
    explicit MSG_Data(int value) : m_valueType(MSG_DATA_INT) { m_value.intValue = value; }
    explicit MSG_Data(float value) : m_valueType(MSG_DATA_FLOAT) { m_value.floatValue = value; }
    explicit MSG_Data(bool value) : m_valueType(MSG_DATA_BOOL) { m_value.boolValue = value; }
    // Can stand beside the int constructor only while objectID is a type distinct from int.
    explicit MSG_Data(objectID value) : m_valueType(MSG_DATA_OBJECTID) { m_value.idValue = value; }
    explicit MSG_Data(void* value) : m_valueType(MSG_DATA_POINTER) { m_value.pointerValue = value; }
    explicit MSG_Data(Vector2 value) : m_valueType(MSG_DATA_VECTOR2) { m_value.vector2Value = {value.x, value.y}; }
    explicit MSG_Data(Vector3 value) : m_valueType(MSG_DATA_VECTOR3) {
        m_value.vector3Value = {value.x, value.y, value.z};
    }

    MSG_DataType GetType() const { return m_valueType; }
    bool IsValid() const { return m_valueType != MSG_DATA_INVALID; }
    bool IsInt() const { return m_valueType == MSG_DATA_INT; }
    bool IsFloat() const { return m_valueType == MSG_DATA_FLOAT; }
    bool IsBool() const { return m_valueType == MSG_DATA_BOOL; }
    bool IsObjectID() const { return m_valueType == MSG_DATA_OBJECTID; }
    bool IsPointer() const { return m_valueType == MSG_DATA_POINTER; }
    bool IsVector2() const { return m_valueType == MSG_DATA_VECTOR2; }
    bool IsVector3() const { return m_valueType == MSG_DATA_VECTOR3; }

    // Each getter checks the type ("Message data not of correct type") and
    // then returns the stored bits read as the requested type.
    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const;
    objectID GetObjectID() const;
    void* GetPointer() const;
    Vector2 GetVector2() const;
    Vector3 GetVector3() const;

    // Replaces a payload of any type. Bytes beyond the int keep their old content, which does not
    // disturb operator==, since it compares only the member the tag names.
    void SetInt(int value) {
        m_valueType = MSG_DATA_INT;
        m_value.intValue = value;
    }

    bool operator==(const MSG_Data& other) const;
    bool operator!=(const MSG_Data& other) const { return !(*this == other); }

private:
    // Plain floats keep the vector members trivial whatever constructors the glm types have, so
    // the union needs no copy code for them.
    struct Float2 { float x, y; };
    struct Float3 { float x, y, z; };
    union Value {
        int intValue;
        float floatValue;
        bool boolValue;
        objectID idValue;
        void* pointerValue;
        Float2 vector2Value;
        Float3 vector3Value;
        // Spans the three floats of the largest vector, so zeroing it clears that whole payload.
        // Reading through unsigned char is allowed for any stored member, which GetBool relies on.
        unsigned char bytes[12];
    };

    MSG_DataType m_valueType;
    // Zeroed so that a payload read as another type yields defined bits.
    Value m_value{.bytes = {}};

    friend class MSG_DataTestAccess;
};

// One message. Owns its payload by value and nothing else.
class MSG_Object {
public:
    MSG_Object(float deliveryTime, MSG_Name name, objectID sender, objectID receiver, MSG_Scope scope,
               unsigned int scopeState, StateMachineQueue queue, const MSG_Data& data, bool timer, bool ccMessage);

    MSG_Name GetMsgName() const { return m_name; }
    objectID GetSender() const { return m_sender; }
    objectID GetReceiver() const { return m_receiver; }
    // Refers into the message itself: SetInt on the result changes this message's payload, and the
    // reference must not outlive the message.
    MSG_Data& GetMsgData() { return m_data; }
    const MSG_Data& GetMsgData() const { return m_data; }
    float GetDeliveryTime() const { return m_deliveryTime; }
    // With m_packed at 0x4A (queue 2, scope 1, timer on), shifting by 3 gives 9, and masking with
    // 3 leaves 1, SCOPE_TO_STATE.
    MSG_Scope GetScope() const { return static_cast<MSG_Scope>((m_packed >> kScopeShift) & 0x3u); }
    unsigned int GetScopeState() const { return m_scopeState; }
    StateMachineQueue GetQueue() const { return static_cast<StateMachineQueue>(m_packed & kQueueMask); }
    bool IsDelivered() const { return (m_packed & kDeliveredBit) != 0; }
    bool IsTimer() const { return (m_packed & kTimerBit) != 0; }
    bool IsCCMessage() const { return (m_packed & kCCBit) != 0; }

    // Payload shortcuts.
    bool IsDataValid() const { return m_data.IsValid(); }
    bool IsIntData() const { return m_data.IsInt(); }
    bool IsFloatData() const { return m_data.IsFloat(); }
    bool IsBoolData() const { return m_data.IsBool(); }
    bool IsObjectIDData() const { return m_data.IsObjectID(); }
    bool IsPointerData() const { return m_data.IsPointer(); }
    bool IsVector2Data() const { return m_data.IsVector2(); }
    bool IsVector3Data() const { return m_data.IsVector3(); }
    // These carry the same precondition as the payload's getters: ask the matching Is...Data
    // first, since a wrong type is reported.
    int GetIntData() const { return m_data.GetInt(); }
    float GetFloatData() const { return m_data.GetFloat(); }
    bool GetBoolData() const { return m_data.GetBool(); }
    objectID GetObjectIDData() const { return m_data.GetObjectID(); }
    void* GetPointerData() const { return m_data.GetPointer(); }
    Vector2 GetVector2Data() const { return m_data.GetVector2(); }
    Vector3 GetVector3Data() const { return m_data.GetVector3(); }

    void SetMsgName(MSG_Name name) { m_name = name; }
    void SetSender(objectID sender) { m_sender = sender; }
    void SetReceiver(objectID receiver) { m_receiver = receiver; }
    void SetMsgData(const MSG_Data& data) { m_data = data; }
    void SetDeliveryTime(float time) { m_deliveryTime = time; }
    // Keeps the low two bits only, so pass a MSG_Scope value.
    void SetScope(unsigned int scope) { SetBits(kScopeShift, 0x3u, scope); }
    void SetScopeState(unsigned int scopeState) { m_scopeState = scopeState; }
    void SetQueue(unsigned int queue);  // checks the 3-bit range
    // The shifts 5, 6 and 7 here and below must agree with kDeliveredBit, kTimerBit and kCCBit,
    // which the getters test.
    void SetDelivered(bool on) { SetBits(5, 0x1u, on ? 1u : 0u); }
    void SetTimer(bool on) { SetBits(6, 0x1u, on ? 1u : 0u); }
    void SetCCMessage(bool on) { SetBits(7, 0x1u, on ? 1u : 0u); }

private:
    // The queue sits at shift 0, so this mask serves both for reading in place and as the field
    // width in SetQueue.
    static constexpr uint32_t kQueueMask = 0x7u;
    static constexpr unsigned kScopeShift = 3;
    static constexpr uint32_t kDeliveredBit = 1u << 5;
    static constexpr uint32_t kTimerBit = 1u << 6;
    static constexpr uint32_t kCCBit = 1u << 7;

    // Clears the field before writing it, because OR alone could not turn bits off. Changing scope
    // 1 to 2 in 0x4A clears 0x18, giving 0x42, then adds 0x10, giving 0x52; queue and timer stay.
    // Masking the value keeps an oversized one out of the neighbouring fields.
    void SetBits(unsigned shift, uint32_t mask, uint32_t value) {
        m_packed = (m_packed & ~(mask << shift)) | ((value & mask) << shift);
    }

    MSG_Name m_name;
    objectID m_sender;
    objectID m_receiver;
    MSG_Data m_data;
    float m_deliveryTime;
    // Held at full width outside m_packed, so it has no range limit of its own.
    unsigned int m_scopeState;
    // Must start at zero: SetBits keeps the bits outside its field, and the constructor sets every
    // field except delivered.
    uint32_t m_packed = 0;  // bits 0-2 queue, 3-4 scope, 5 delivered, 6 timer, 7 CC
};

}  // namespace astar
