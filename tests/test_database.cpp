// Game objects and the object database: ids, names, lists, per-frame order,
// immediate delivery and ownership.
#include <algorithm>
#include <functional>

#include "fsm_fixture.h"

namespace astar::test {
namespace {

using DatabaseTest = FsmTest;

// Shorthand for the one database that all the tests here go through.
Database& Db() { return Database::GetSingleton(); }

// Id 1 is not handed out; it appears below as the sender of messages that come from the database
// itself.
TEST_F(DatabaseTest, IdsStartAtTwoAndAreNeverReused) {
    EXPECT_EQ(Db().GetNewObjectID(), 2u);
    EXPECT_EQ(Db().GetNewObjectID(), 3u);
}

// A name of 64 characters is not cut to fit but replaced as a whole, with one failed check
// reported. The object is still built and keeps its id.
TEST_F(DatabaseTest, NamesUpTo63CharactersAreKept) {
    // Collects failed checks so that the test can compare their messages.
    CheckCapture checks;
    const std::string name63(63, 'a');
    GameObject kept(10, 1, name63.c_str());
    EXPECT_EQ(kept.GetName(), name63);
    EXPECT_TRUE(checks.Failures().empty());
    GameObject cut(11, 1, std::string(64, 'a').c_str());
    EXPECT_STREQ(cut.GetName(), "invalid_name");
    EXPECT_EQ(cut.GetID(), 11u);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"GameObject::GameObject - name is too long"});
}

// Lookup by id and by name, and lists filtered by type bits. Hero1 has type 8 and Other has type
// 1.
TEST_F(DatabaseTest, FindAndComposeList) {
    GameObject* hero = MakeObject("Hero1", 8);
    GameObject* other = MakeObject("Other", 1);
    EXPECT_EQ(Db().Find(other->GetID()), other);
    EXPECT_EQ(Db().Find(99), nullptr);
    EXPECT_EQ(Db().FindIDByName("Hero1"), hero->GetID());
    // Names are compared with case, and a name not found gives the invalid id.
    EXPECT_EQ(Db().FindIDByName("hero1"), INVALID_OBJECT_ID);

    struct Row {
        unsigned int mask;
        std::vector<GameObject*> expected;
    };
    // Mask 0 takes every object. Otherwise an object is listed if its type shares a bit with the
    // mask: 9 is 8 + 1 and takes both, 6 is 4 + 2 and takes neither.
    const Row rows[] = {{0, {hero, other}}, {8, {hero}}, {9, {hero, other}}, {6, {}}};
    for (const Row& row : rows) {
        std::vector<GameObject*> list{nullptr};  // appended to, not replaced
        Db().ComposeList(list, row.mask);
        std::vector<GameObject*> expected{nullptr};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(list, expected) << "mask " << row.mask;
    }
}

// A second object under a stored id is turned away with a failed check, and the first stays the
// only one stored.
TEST_F(DatabaseTest, StoringATakenIdIsRefused) {
    CheckCapture checks;
    GameObject* first = MakeObject("First");
    // Built with plain new, so nothing has stored it before the call under test.
    auto* twin = new GameObject(first->GetID(), 1, "Twin");
    EXPECT_FALSE(Db().Store(twin));
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"Database::Store - Object ID already represented in database."});
    EXPECT_EQ(Db().GetObjectCount(), 1u);
    delete twin;  // the caller kept ownership
}

TEST_F(DatabaseTest, RemoveUnlinksWithoutDeleting) {
    GameObject* object = MakeObject("Loose");
    Db().Remove(object->GetID());
    // Removing an id that is not stored does nothing.
    Db().Remove(1234);
    EXPECT_EQ(Db().GetObjectCount(), 0u);
    // Once removed, the object belongs to the caller, so the test has to delete it.
    delete object;
}

TEST_F(DatabaseTest, ThousandsOfObjectsAndIdsMadeUpByHandAreFoundInListOrder) {
    // Ids far above the handed-out ones, then enough objects to pass them.
    auto* madeUp = new GameObject(7000, 2, "Made up");
    // The first two objects share a name but not an id, which later shows which of them a lookup
    // by name prefers.
    ASSERT_TRUE(Db().Store(madeUp));
    ASSERT_TRUE(Db().Store(new GameObject(4000000000u, 2, "Made up")));
    std::vector<GameObject*> made;
    // Even indices are named Even and odd ones Odd, so each name belongs to 3000 objects.
    for (int i = 0; i < 6000; ++i) made.push_back(Db().CreateObject(1, i % 2 ? "Odd" : "Even"));
    ASSERT_TRUE(Db().Store(new GameObject(8000, 2, "Beyond")));  // the id table now reaches past 7000
    // Objects stored under high ids must still be found after the table has grown.
    ASSERT_NE(Db().Find(7000), nullptr);
    ASSERT_NE(Db().Find(4000000000u), nullptr);

    EXPECT_EQ(Db().Find(made[4321]->GetID()), made[4321]);
    // With several objects of one name, the one earliest in the list is found.
    EXPECT_EQ(Db().FindIDByName("Made up"), 7000u);
    EXPECT_EQ(Db().FindIDByName("Odd"), made[1]->GetID());
    // Names and ids follow removals; the list keeps its order.
    Db().Remove(7000);
    Db().Remove(made[1]->GetID());
    EXPECT_EQ(Db().Find(7000), nullptr);
    // With the first holder gone, the name leads to the next object that bears it.
    EXPECT_EQ(Db().FindIDByName("Made up"), 4000000000u);
    EXPECT_EQ(Db().FindIDByName("Odd"), made[3]->GetID());
    std::vector<GameObject*> listed;
    // Mask 1 leaves out the three objects of type 2, so of the 6000 created here only the removed
    // one is missing.
    Db().ComposeList(listed, 1);
    ASSERT_EQ(listed.size(), 5999u);
    EXPECT_EQ(Db().FindIDByName("Beyond"), 8000u);
    EXPECT_EQ(listed[0], made[0]);
    // made[2] moves up into the place of the removed made[1]; the order of the rest is unchanged.
    EXPECT_EQ(listed[1], made[2]);
    delete made[1];  // removed objects are the caller's again
    delete madeUp;
}

// Also checks what a new body starts with: facing along +x and standing still.
TEST_F(DatabaseTest, HealthIsNeverNegative) {
    GameObject* object = MakeObject("Body");
    object->GetBody()->SetHealth(-5);
    EXPECT_EQ(object->GetBody()->GetHealth(), 0);
    EXPECT_EQ(object->GetBody()->GetDir(), Vector3(1, 0, 0));
    EXPECT_EQ(object->GetBody()->GetSpeed(), 0.0f);
}

// The starting health is stored as given, so a body can begin at -5. Only a later SetHealth raises
// a negative value to 0.
TEST_F(DatabaseTest, CreateBodyKeepsTheGivenHealthOnlySetHealthClamps) {
    GameObject object(30, 1, "Wounded");
    object.CreateBody(-5, Vector3(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(object.GetBody()->GetHealth(), -5);
    object.GetBody()->SetHealth(-5);
    EXPECT_EQ(object.GetBody()->GetHealth(), 0);
}

// Asking for a component that is not there returns null and reports a failed check, one message
// for each call and in the order of the calls.
TEST_F(DatabaseTest, MissingComponentsAreReported) {
    CheckCapture checks;
    GameObject bare(20, 1, "Bare");
    EXPECT_EQ(bare.GetBody(), nullptr);
    EXPECT_EQ(bare.GetMovement(), nullptr);
    EXPECT_EQ(bare.GetModel(), nullptr);
    EXPECT_EQ(bare.GetStateMachineManager(), nullptr);
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{
                                     "GameObject::GetBody - m_body not set",
                                     "GameObject::GetMovement - m_movement not set",
                                     "GameObject::GetModel - m_tiny not set",
                                     "GameObject::GetStateMachineManager - m_stateMachineManager not set",
                                 }));
}

// Over two frames both machines update twice. The message reaches A after both updates of the
// second frame, and B, marked while it is delivered, is deleted straight after.
TEST_F(DatabaseTest, UpdateRunsMachinesThenDeliveryThenDeletions) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    // Kept because the object itself no longer exists when the test looks it up at the end.
    const objectID bId = b->GetID();
    ScriptedMachine* ma = PushScripted(a);
    ScriptedMachine* mb = PushScripted(b);
    std::vector<std::string> order;
    ma->onUpdate = [&](ScriptedMachine& m, int, int) {
        order.push_back("update A");
        // The condition makes A send a single message over the two frames.
        if (m.GetUpdateCount() == 1) m.SendMsgToStateMachine(MSG_UnitTestMessage);
    };
    mb->onUpdate = [&](ScriptedMachine&, int, int) { order.push_back("update B"); };
    ma->onMsg = [&](ScriptedMachine&, MSG_Object&) {
        order.push_back("deliver A");
        b->MarkForDeletion();  // flagged during delivery: deleted in this same update
        return true;
    };
    // The machine is destroyed along with its object, so this call shows when B is deleted.
    mb->onDestroy = [&](ScriptedMachine&) { order.push_back("delete B"); };
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update A", "update B", "update A", "update B", "deliver A", "delete B"}));
    EXPECT_EQ(Db().Find(bId), nullptr);
    EXPECT_EQ(Db().GetObjectCount(), 1u);
}

// Messages sent through the database arrive during the call; no frame is run in this test.
TEST_F(DatabaseTest, ImmediateDeliveryFromTheSystem) {
    GameObject* a = MakeObject("A");
    // Has no state machine manager, so the message to all objects must pass it by.
    MakeObject("Unmanaged", 1, false);
    GameObject* c = MakeObject("C");
    ScriptedMachine* ma = PushScripted(a);
    ScriptedMachine* mc = PushScripted(c, STATE_MACHINE_QUEUE_2);
    std::vector<std::string> got;
    auto record = [&](ScriptedMachine& m, MSG_Object& msg) {
        got.push_back(std::string(m.GetOwner()->GetName()) + " from " + std::to_string(msg.GetSender()) + " to " +
                      std::to_string(msg.GetReceiver()) + " queue " + std::to_string(msg.GetQueue()));
        return true;
    };
    ma->onMsg = record;
    mc->onMsg = record;
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    // Of these three sends only the first has a receiver. An unknown id and a null object are
    // ignored.
    Db().SendMsgToObjectID(c->GetID(), MSG_Reset);
    Db().SendMsgToObjectID(4242, MSG_Reset);
    Db().SendMsgToObject(nullptr, MSG_Reset, MSG_Data());
    const std::string aId = std::to_string(a->GetID()), cId = std::to_string(c->GetID());
    // Two entries come from the message to all and one from the message to C alone. The sender is
    // 1 each time, and the queue is 5 even for C, whose machine was pushed on queue 2.
    EXPECT_EQ(got, (std::vector<std::string>{"A from 1 to " + aId + " queue 5", "C from 1 to " + cId + " queue 5",
                                             "C from 1 to " + cId + " queue 5"}));
    // Nothing was left waiting in the router, so the messages did not go through its queue of
    // pending ones.
    EXPECT_EQ(Router().GetPendingCount(), 0u);
}

TEST_F(DatabaseTest, SendToAllWithNoObjectsDoesNothing) {
    CheckCapture checks;
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    EXPECT_TRUE(checks.Failures().empty());
}

// Removal from inside a handler while the database walks its list: the
// walk goes on with the objects still stored, and the removed object (which
// is the caller's again) gets nothing more.
class RemovalDuringWalk : public DatabaseTest {
protected:
    // Stores A, B and C in that order, each with one machine whose handlers write the object's
    // name to got and then call the test's hook.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) {
            GameObject* object = MakeObject(name);
            ScriptedMachine* machine = PushScripted(object);
            machine->onMsg = [this, object](ScriptedMachine&, MSG_Object&) {
                // The name is written before the hook runs, so an object that removes itself still
                // shows its own turn.
                got.push_back(object->GetName());
                // The hooks are empty unless a test sets them, and calling an empty std::function
                // would throw.
                if (onMsg) onMsg(object);
                return true;
            };
            machine->onUpdate = [this, object](ScriptedMachine&, int, int) {
                got.push_back(object->GetName());
                if (onUpdate) onUpdate(object);
            };
            objects.push_back(object);
        }
        m_trace.clear();
    }
    // Deletes only what RemoveOnce took out. Objects that a test deletes inside a handler never
    // enter this list, so they are not deleted twice.
    void TearDown() override {
        for (GameObject* object : removed) delete object;
    }
    void RemoveOnce(GameObject* object) {
        // A handler can run again for an object already taken out. A second entry in the list
        // would have TearDown delete it twice.
        if (std::find(removed.begin(), removed.end(), object) != removed.end()) return;
        Db().Remove(object->GetID());
        removed.push_back(object);
    }

    std::vector<GameObject*> objects;
    std::vector<GameObject*> removed;  // ours to delete
    std::vector<std::string> got;
    std::function<void(GameObject*)> onMsg, onUpdate;
};

// B is removed in the middle of the walk and C must still get its turn. In the second walk B is no
// longer reached.
TEST_F(RemovalDuringWalk, SendToAllGoesOnWhenAHandlerRemovesItsOwnObject) {
    onMsg = [this](GameObject* object) {
        if (object == objects[1]) RemoveOnce(object);
    };
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Db().GetObjectCount(), 2u);
    EXPECT_EQ(Db().Find(objects[1]->GetID()), nullptr);
    // Cleared so that the second walk is judged on its own entries.
    got.clear();
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "C"}));
}

// A's handler removes and deletes B before the walk gets there, so the walk may not touch the
// pointer it would have used next.
TEST_F(RemovalDuringWalk, SendToAllSkipsAnObjectRemovedAndDeletedBeforeItsTurn) {
    onMsg = [this](GameObject* object) {
        if (object != objects[0]) return;
        Db().Remove(objects[1]->GetID());
        // Deleted at once instead of through RemoveOnce, so that any later use of B would be a use
        // of freed memory.
        delete objects[1];
    };
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Db().GetObjectCount(), 2u);
}

// B takes out itself and A, which has already had its turn. C must still be updated exactly once,
// neither skipped nor repeated as the list gets shorter.
TEST_F(RemovalDuringWalk, UpdateGoesOnWhenMachinesRemoveTheirOwnAndEarlierObjects) {
    onUpdate = [this](GameObject* object) {
        if (object == objects[1]) {
            // The object is only unlinked here and lives until TearDown, because its own machine
            // is still running this handler.
            RemoveOnce(object);
            RemoveOnce(objects[0]);
        }
    };
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "C"}));
    got.clear();
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"C"});
    EXPECT_EQ(Db().GetObjectCount(), 1u);
}

// The broadcast starts from A's machine. A does not receive its own message and C is deleted
// before its turn, which leaves B.
TEST_F(RemovalDuringWalk, BroadcastSkipsAnObjectRemovedAndDeletedBeforeItsTurn) {
    onMsg = [this](GameObject* object) {
        if (object != objects[1]) return;
        Db().Remove(objects[2]->GetID());
        delete objects[2];
    };
    // The cast holds because SetUp pushed a ScriptedMachine onto each object.
    static_cast<ScriptedMachine*>(objects[0]->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0))
        ->SendMsgBroadcast(MSG_UnitTestPing, 0);
    EXPECT_EQ(got, std::vector<std::string>{"B"});
}

// In the middle of a walk, lookups by id and name, lists and the count must already reflect the
// removal, and a new object can be stored.
TEST_F(RemovalDuringWalk, StoreAndFindDuringAWalkSeeOnlyStoredObjects) {
    GameObject* late = nullptr;
    onMsg = [&](GameObject* object) {
        // Only A's turn does the work, so the removal and the new object happen once.
        if (object != objects[0]) return;
        RemoveOnce(object);
        EXPECT_EQ(Db().Find(object->GetID()), nullptr);
        EXPECT_EQ(Db().FindIDByName("A"), INVALID_OBJECT_ID);
        std::vector<GameObject*> list;
        Db().ComposeList(list, 0);
        EXPECT_EQ(list, (std::vector<GameObject*>{objects[1], objects[2]}));
        EXPECT_EQ(Db().GetObjectCount(), 2u);
        // Stored while the walk is still under way. It has no state machine, so it adds no entry
        // of its own.
        late = new GameObject(Db().GetNewObjectID(), 1, "Late");
        EXPECT_TRUE(Db().Store(late));
    };
    Db().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
    // Three objects less the removed A plus the late one.
    EXPECT_EQ(Db().GetObjectCount(), 3u);
    EXPECT_EQ(Db().Find(late->GetID()), late);
}

// A model that records when it is destroyed relative to the manager.
class RecordingModel : public CharacterModel {
public:
    // The trace is borrowed, not owned, and must outlive the model because the destructor still
    // writes to it.
    explicit RecordingModel(std::vector<std::string>* trace) : m_trace(trace) {}
    ~RecordingModel() override { m_trace->push_back("model deleted"); }
    void SetSounds(bool on) override { m_trace->push_back(on ? "sounds on" : "sounds off"); }
    void AdvanceTime(double, const Vector3*) override { m_trace->push_back("advance"); }
    void Draw() override { m_trace->push_back("draw"); }
    void SaveAnimationState() override { m_trace->push_back("save"); }
    void RestoreAnimationState(RenderDevice*) override { m_trace->push_back("restore"); }
    void UpdateWorldFromBody() override {}
    void BlendToMove() override {}
    void BlendToIdle(bool) override {}
    void KeepLoiterLooping() override {}
    float GetTrackSpeedScale() const override { return 1.0f; }

private:
    std::vector<std::string>* m_trace;
};

// The machine has to go first, so that it can still reach the model while it is being destroyed.
TEST_F(DatabaseTest, ObjectDeletesManagerBeforeModel) {
    GameObject* object = MakeObject("Modelled");
    // The factory hands over a unique_ptr, so the game object owns the model and deletes it with
    // itself.
    object->CreateModel([this](GameObject&, double) { return std::make_unique<RecordingModel>(&m_trace); }, 0.0);
    ScriptedMachine* machine = PushScripted(object);
    machine->onDestroy = [this](ScriptedMachine&) { m_trace.push_back("machine deleted"); };
    // Drops the entries made while setting up, so that only the destruction is compared.
    m_trace.clear();
    // Unlinked first, so that the database does not hold a pointer to a deleted object.
    Db().Remove(object->GetID());
    delete object;
    EXPECT_EQ(m_trace, (std::vector<std::string>{"machine deleted", "model deleted"}));
}

// A factory that returns an empty pointer stands for a failed setup; the object goes on without a
// model.
TEST_F(DatabaseTest, FailedModelSetupLeavesNoModel) {
    GameObject* object = MakeObject("NoModel");
    object->CreateModel([](GameObject&, double) { return std::unique_ptr<CharacterModel>(); }, 0.0);
    EXPECT_FALSE(object->HasModel());
}

}  // namespace
}  // namespace astar::test
