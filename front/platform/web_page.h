#pragma once
// What the demo asks of the web page it runs in (the browser build); on the
// desktop each of these does nothing.
//
// The page (web/index.html) defines the JavaScript side: Module.offerDownload
// and the drop handler that calls astar_web_drop_file.

#include <string>
#include <vector>

namespace astar::front {

#ifdef __EMSCRIPTEN__
inline constexpr bool kInBrowserPage = true;
#else
inline constexpr bool kInBrowserPage = false;
#endif

// A file the program has just written (F12's screenshot, Ctrl+S's map) is
// offered by the page as a download; the file itself stays where it is.
void OfferDownload(const std::string& path);

// In the browser, a line on the page's console (standard error) naming a
// desktop feature that has no browser form yet; nothing on the desktop.
void NoteBrowserLimit(const std::string& text);

// In a browser, a message in the page (the demo goes on); on the desktop,
// nothing (the caller has said it on standard error and the screen).
void ShowPageMessage(const std::string& text);

// In a browser, the page makes a link of the view's text (after '#'),
// puts it in the address bar and copies it; nothing on the desktop.
void OfferViewLink(const std::string& text);

// What the page's Share calls (astar_web_share_link); set by the demo.
void SetShareHandler(void (*handler)(void* context), void* context);
void CallShareHandler();

// The sample maps that ship with the page (maps/NAME.map beside it): their
// names, "maze64" ... "gamelike512"; none on the desktop.
std::vector<std::string> PageSampleMaps();
// In the browser, the page fetches the sample map of that name (one of
// PageSampleMaps, else refused) and hands it over as a dropped file;
// nothing on the desktop.
void FetchPageSampleMap(const std::string& name);
// In the browser, the page asks for a .map of the visitor's own (its file
// input), which comes in as a dropped file; nothing on the desktop.
void OfferMapUpload();

// In the browser, ends the program with the code once its loop has ended
// (the page learns the code; nothing after the loop's end runs). Nothing on
// the desktop, where main returns the code.
void EndBrowserProgram(int code);

}  // namespace astar::front

// Called by the page's drop handler once it has written a dropped file into
// the program's file system: the same SDL_DROPFILE event the desktop's
// window sends, so the drop takes the desktop's way. Browser build only.
extern "C" void astar_web_drop_file(const char* path);
// Called by the page's Share button: the view's link (OfferViewLink).
extern "C" void astar_web_share_link();
