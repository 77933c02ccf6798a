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

}  // namespace voxtrel::editor
