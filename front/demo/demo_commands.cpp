// The command table's actions, each bound to the part of the demo that does
// it. No key is named here: the keys are the table's.

#include "demo/demo_app.h"
#include "platform/web_page.h"
#include "shell/command_bindings.h"

namespace astar::front {

void DemoApp::BindCommands() {
    CommandActions& a = m_actions;
    BindShellCommands(a, *m_shell);
    BindWorkbenchCommands(a, *m_workbench);
    a.Bind(CommandId::NextMap, [this](const CommandCall&) { m_session->NextMap(); });
    a.Bind(CommandId::SaveMap, [this](const CommandCall&) { m_session->SaveMap(); });
    // The camera's moves while held; the workbench notes the modifiers held
    // with them, as with every key that reaches it.
    const std::pair<CommandId, CameraMove> moves[] = {
        {CommandId::CameraForward, CameraMove::Forward}, {CommandId::CameraBack, CameraMove::Back},
        {CommandId::CameraLeft, CameraMove::Left},       {CommandId::CameraRight, CameraMove::Right},
        {CommandId::CameraUp, CameraMove::Up},           {CommandId::CameraDown, CameraMove::Down}};
    for (const auto& [id, move] : moves) {
        a.Bind(id, [this, move = move](const CommandCall& c) {
            if (c.down) m_workbench->NoteModifiers(c.mods);
            m_cameraBindings.Hold(move, c.down);
        });
    }
    a.Bind(CommandId::Inspector, [this](const CommandCall& c) {
        if (c.mods == kModNone && !c.repeat) m_inspector.Toggle();
    });
    a.Bind(CommandId::Screenshot, [this](const CommandCall& c) {
        if (c.mods == kModNone && !c.repeat) m_run.RequestDatedShot();
    });
    a.Bind(CommandId::ShareLink, [this](const CommandCall& c) {
        if (!c.repeat) ShareViewLink();
    });
    // The workbench window's run or pause (made once the window's controls are).
    a.Bind(CommandId::RunOrPause, [this](const CommandCall& c) {
        if (!c.repeat && m_workbenchCommands) m_workbenchCommands->RunOrPause();
    });
    a.Bind(CommandId::Help, [this](const CommandCall&) { m_aids.help = !m_aids.help; });
    // The window itself is the workbench helper's; Tab keeps its flag.
    a.Bind(CommandId::WorkbenchWindow, [this](const CommandCall&) { m_aids.workbench = !m_aids.workbench; });
    a.Bind(CommandId::Quit, [this](const CommandCall&) {
        if (m_aids.help)
            m_aids.help = false;  // Escape closes the help first
        else if (!kInBrowserPage)
            m_framework->RequestQuit();
        // A page's Escape closes what lies over the demo, one at a time;
        // the page's program never quits by a key.
        else if (m_aids.workbench)
            m_aids.workbench = false;
        else if (m_inspector.IsVisible())
            m_inspector.Toggle();
    });
}

}  // namespace astar::front
