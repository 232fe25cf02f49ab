#pragma once
// How the character layer finds its files and tells the user of a fatal
// problem. The platform provides both; tests pass fakes.

#include <functional>
#include <string>

namespace astar::front::anim {

// Finds a media file by name: true with the full path in *path, false when
// there is none.
using MediaSearch = std::function<bool(const std::string& name, std::string* path)>;

// Shows a message box with an OK button and no owner window.
using MessageBoxFunction = std::function<void(const std::string& text, const std::string& caption)>;

// The search used when none is given: the name itself, when such a file exists.
bool FindMediaAsGiven(const std::string& name, std::string* path);

// `search` when set, otherwise FindMediaAsGiven.
bool FindMedia(const MediaSearch& search, const std::string& name, std::string* path);

}  // namespace astar::front::anim
