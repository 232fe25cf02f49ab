// Message payloads, message objects and name texts.
#include <gtest/gtest.h>

#include "fsm/msg.h"
#include "test_support.h"

namespace astar {
namespace {

// Checks what payloads and message objects give back after they are built or changed: equality,
// typed getters, fields packed side by side and the texts of names. Where a misuse is expected, a
// CheckCapture collects the report, so the test can compare its text and still look at the value
// returned afterwards. Each test builds its own objects and needs no world or clock.
TEST(MessageData, EqualityComparesTypeAndValue) {
    struct Row {
        const char* name;
        MSG_Data a, b;
        bool equal;
    };
    int target = 0;
    // 0.5f is stored as the bits 0x3F000000, so only the type separates that float from the int;
    // id 7 and int 7 differ in the same way.
    const Row rows[] = {
        {"two empty payloads", MSG_Data(), MSG_Data(), true},
        {"equal floats", MSG_Data(0.5f), MSG_Data(0.5f), true},
        {"float vs int with the same bits", MSG_Data(0.5f), MSG_Data(0x3F000000), false},
        {"different ints", MSG_Data(1), MSG_Data(2), false},
        {"equal bools", MSG_Data(true), MSG_Data(true), true},
        {"equal ids", MSG_Data(objectID{7}), MSG_Data(objectID{7}), true},
        {"id vs int", MSG_Data(objectID{7}), MSG_Data(7), false},
        {"equal pointers", MSG_Data(static_cast<void*>(&target)), MSG_Data(static_cast<void*>(&target)), true},
        {"vector2 differing in y", MSG_Data(Vector2(1, 2)), MSG_Data(Vector2(1, 3)), false},
        {"vector3 differing in z alone", MSG_Data(Vector3(1, 2, 3)), MSG_Data(Vector3(1, 2, 4)), false},
        {"equal vector3", MSG_Data(Vector3(1, 2, 3)), MSG_Data(Vector3(1, 2, 3)), true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.a == row.b, row.equal) << row.name;
}

TEST(MessageData, WrongTypeGetterReportsAndReturnsStoredBits) {
    test::CheckCapture checks;
    MSG_Data data(0.5f);
    // The matching getter goes first and must stay silent, so the one failure counted below
    // belongs to GetInt.
    EXPECT_EQ(data.GetFloat(), 0.5f);
    EXPECT_TRUE(checks.Failures().empty());
    EXPECT_EQ(data.GetInt(), 0x3F000000);
    ASSERT_EQ(checks.Failures().size(), 1u);
    EXPECT_EQ(checks.Failures()[0].message, "Message data not of correct type");
    EXPECT_EQ(checks.Failures()[0].condition, "m_valueType == MSG_DATA_INT");
}

TEST(MessageData, SetIntReplacesPayload) {
    MSG_Data data(1.25f);
    data.SetInt(0);
    EXPECT_TRUE(data.IsInt());
    EXPECT_EQ(data.GetInt(), 0);
}

TEST(MessageObject, PackedFieldsReadBack) {
    MSG_Object msg(1.5f, MSG_SetGoal, 1, 2, NO_SCOPE, 3, STATE_MACHINE_QUEUE_ALL, MSG_Data(7), true, false);
    EXPECT_EQ(msg.GetQueue(), STATE_MACHINE_QUEUE_ALL);
    EXPECT_EQ(msg.GetScope(), NO_SCOPE);
    EXPECT_FALSE(msg.IsDelivered());
    EXPECT_TRUE(msg.IsTimer());
    EXPECT_FALSE(msg.IsCCMessage());
    // The setters are followed by reads of the timer flag and the queue, which would change if a
    // setter wrote outside its own bits.
    msg.SetDelivered(true);
    msg.SetCCMessage(true);
    msg.SetScope(SCOPE_TO_SUBSTATE);
    EXPECT_TRUE(msg.IsDelivered());
    EXPECT_TRUE(msg.IsCCMessage());
    EXPECT_TRUE(msg.IsTimer());
    EXPECT_EQ(msg.GetScope(), SCOPE_TO_SUBSTATE);
    EXPECT_EQ(msg.GetQueue(), STATE_MACHINE_QUEUE_ALL);
    EXPECT_EQ(msg.GetScopeState(), 3u);
    EXPECT_EQ(msg.GetIntData(), 7);
}

TEST(MessageObject, QueueBeyondThreeBitsIsReportedAndMasked) {
    test::CheckCapture checks;
    MSG_Object msg(0, MSG_NULL, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_0, MSG_Data(), false, false);
    // 9 is 1001 in binary; keeping the low three bits leaves 001, which is queue 1.
    msg.SetQueue(9);
    EXPECT_TRUE(checks.Saw("MSG_Object::SetQueue - queue out of bounds for 3 bit encoding. Change encoding if needed."));
    EXPECT_EQ(msg.GetQueue(), 1);
    EXPECT_EQ(msg.GetScope(), NO_SCOPE);  // neighbouring bits untouched
}

TEST(MessageNames, TextsAreTheIdentifiers) {
    EXPECT_STREQ(MessageNameText[MSG_Reset], "MSG_Reset");
    EXPECT_STREQ(MessageNameText[MSG_UnitTestTimer], "MSG_UnitTestTimer");
    EXPECT_STREQ(MessageNameText[32], "Invalid");
    // A negative name would index before the table, so MessageName has to answer it without a
    // lookup there.
    EXPECT_STREQ(MessageName(-3), "Invalid");
}

}  // namespace
}  // namespace astar
