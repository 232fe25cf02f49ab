/*
 * Implements the checked reads and the comparison of payloads, and the packing of a message's
 * routing attributes. The getters read the member their caller asks for and only report a
 * differing tag, while the comparison lets the tag choose the member. A message is built by
 * passing each packed attribute through its setter, so construction and later changes follow the
 * same masking.
 */
#include "fsm/msg.h"

#include "core/check.h"

namespace astar {

// After a reported mismatch the bits come back unconverted: a float payload of 1.0 read here gives
// 0x3F800000, not 1.
int MSG_Data::GetInt() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_INT, "Message data not of correct type");
    return m_value.intValue;
}
float MSG_Data::GetFloat() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_FLOAT, "Message data not of correct type");
    return m_value.floatValue;
}
bool MSG_Data::GetBool() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_BOOL, "Message data not of correct type");
    // Read the byte rather than the bool member: other types may leave any
    // bit pattern there, which is not a valid bool.
    return m_value.bytes[0] != 0;
}
objectID MSG_Data::GetObjectID() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_OBJECTID, "Message data not of correct type");
    return m_value.idValue;
}
void* MSG_Data::GetPointer() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_POINTER, "Message data not of correct type");
    return m_value.pointerValue;
}
Vector2 MSG_Data::GetVector2() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_VECTOR2, "Message data not of correct type");
    return Vector2(m_value.vector2Value.x, m_value.vector2Value.y);
}
Vector3 MSG_Data::GetVector3() const {
    ASTAR_CHECK(m_valueType == MSG_DATA_VECTOR3, "Message data not of correct type");
    return Vector3(m_value.vector3Value.x, m_value.vector3Value.y, m_value.vector3Value.z);
}

// Tags are compared first, so int 1 and float 1.0 differ, while two invalid payloads are equal.
// Pointers compare by address, and floats by ==, so a NaN payload does not equal itself.
bool MSG_Data::operator==(const MSG_Data& other) const {
    if (m_valueType != other.m_valueType) return false;
    switch (m_valueType) {
        case MSG_DATA_INVALID: return true;
        case MSG_DATA_INT: return m_value.intValue == other.m_value.intValue;
        case MSG_DATA_FLOAT: return m_value.floatValue == other.m_value.floatValue;
        // Any nonzero byte counts as true, as in GetBool.
        case MSG_DATA_BOOL: return (m_value.bytes[0] != 0) == (other.m_value.bytes[0] != 0);
        case MSG_DATA_OBJECTID: return m_value.idValue == other.m_value.idValue;
        case MSG_DATA_POINTER: return m_value.pointerValue == other.m_value.pointerValue;
        case MSG_DATA_VECTOR2:
            return m_value.vector2Value.x == other.m_value.vector2Value.x &&
                   m_value.vector2Value.y == other.m_value.vector2Value.y;
        case MSG_DATA_VECTOR3:
            return m_value.vector3Value.x == other.m_value.vector3Value.x &&
                   m_value.vector3Value.y == other.m_value.vector3Value.y &&
                   m_value.vector3Value.z == other.m_value.vector3Value.z;
    }
    // Only a tag outside the enum gets here; such a value is unequal even to itself.
    ASTAR_CHECK(false, "Unknown type");
    return false;
}

// m_packed is already zero when the body runs, so the delivered bit starts off. Each setter
// touches only its own bits, so their order does not matter.
MSG_Object::MSG_Object(float deliveryTime, MSG_Name name, objectID sender, objectID receiver, MSG_Scope scope,
                       unsigned int scopeState, StateMachineQueue queue, const MSG_Data& data, bool timer,
                       bool ccMessage)
    : m_name(name),
      m_sender(sender),
      m_receiver(receiver),
      m_data(data),
      m_deliveryTime(deliveryTime),
      m_scopeState(scopeState) {
    SetQueue(queue);
    SetScope(scope);
    SetTimer(timer);
    SetCCMessage(ccMessage);
}

void MSG_Object::SetQueue(unsigned int queue) {
    // Three bits hold 0 to 7. SetBits masks the value even when the check has failed, so a 9 would
    // be stored as 1 and leave the scope bits alone.
    ASTAR_CHECK(queue < 8, "MSG_Object::SetQueue - queue out of bounds for 3 bit encoding. Change encoding if needed.");
    SetBits(0, kQueueMask, queue);
}

}  // namespace astar
