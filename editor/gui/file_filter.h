#pragma once
// File-requester filters as the editor writes them: groups separated by
// ";", each a name and an extension separated by ":", "*" for every file:
// "Tile Files:tile;All Files:*".

#include <string>
#include <vector>

namespace voxtrel::editor {

struct FileFilterGroup {
    std::string name;
    std::string extension;   // without the dot; "*" matches every file
    bool operator==(const FileFilterGroup&) const = default;
};

// Empty groups are dropped; a group without ":" names its own extension.
std::vector<FileFilterGroup> ParseFileFilter(const std::string& filter);

// The extension a save requester gives a name typed without one: the first
// group's ("tile" for "Tile Files:tile;All Files:*"); "" when the first group
// takes every file or there is none.
std::string DefaultExtension(const std::string& filter);

// The path a save requester returns for what the user typed: a file name
// (after the last "/") without any "." gets "." + extension, as desktop
// requesters do, so that the file shows under the requester's filter when
// it is opened again. Anything else, and an empty extension, leaves it be.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace voxtrel::editor
