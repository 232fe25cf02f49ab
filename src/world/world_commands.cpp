#include "world/world_commands.h"

#include "fsm/msg.h"
#include "terrain/terrain.h"
#include "world/database.h"

namespace astar {

void GoToNextMap() {
    Terrain::GetSingleton().NextMap();
    Database::GetSingleton().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
}

GameObject* FindHero() {
    if (!Database::HasSingleton()) return nullptr;
    const Database& database = Database::GetSingleton();
    const objectID id = database.FindIDByName("Hero1");
    return id == INVALID_OBJECT_ID ? nullptr : database.Find(id);
}

}  // namespace astar
