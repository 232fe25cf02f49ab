/*
 * Returns a closure that builds one CTiny per call and sorts failures by result code, so that an
 * unsuitable mesh is reported differently from other set-up errors.
 */
#include "anim/tiny_model_factory.h"

#include "core/debug_output.h"

namespace astar::front::anim {

ModelFactory MakeTinyModelFactory(CharacterEnvironment environment) {
    return [environment](GameObject& owner, double currentTime) -> std::unique_ptr<CharacterModel> {
        auto tiny = std::make_unique<CTiny>(&owner);
        const ResultCode result =
            tiny->Setup(environment.troupe, environment.characters, environment.soundManager, currentTime);
        if (Succeeded(result)) return tiny;
        // CTiny::Setup keeps this code for missing sets; a missing Body or a failed instance comes
        // back as another code.
        if (result == RESULT_FAIL) {
            // The mesh lacks one of "Loiter", "Walk" and "Jog".
            if (environment.messageBox) environment.messageBox(kMeshLoadErrorText, kMeshLoadErrorCaption);
            else DebugOutput(std::string(kMeshLoadErrorCaption) + ": " + kMeshLoadErrorText + "\n");
        } else {
            DebugOutput(std::string("The character of \"") + owner.GetName() + "\" could not be set up.\n");
        }
        return nullptr;
    };
}

}  // namespace astar::front::anim
