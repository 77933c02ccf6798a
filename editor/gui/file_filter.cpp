/*
 * Turns a requester filter string into name and extension groups by splitting on ";" and then on
 * the first ":", and uses the first group to choose the extension a save requester appends to a
 * file name typed without one.
 */
#include "editor/gui/file_filter.h"

namespace voxtrel::editor {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // On the last piece end is npos, so the substring runs to the end of text; empty pieces
        // are kept, so "a;;b" gives "a", "", "b" and a trailing ";" gives a final "".
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::vector<FileFilterGroup> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilterGroup> groups;
    for (const std::string& group : Split(filter, ';')) {
        if (group.empty()) continue;
        const size_t colon = group.find(':');
        if (colon == std::string::npos) {
            groups.push_back({group, group});
        } else {
            // Only the first colon splits, so "A:b:c" gives name "A" and extension "b:c".
            groups.push_back({group.substr(0, colon), group.substr(colon + 1)});
        }
    }
    return groups;
}

std::string DefaultExtension(const std::string& filter) {
    const std::vector<FileFilterGroup> groups = ParseFileFilter(filter);
    if (groups.empty() || groups.front().extension == "*") return {};
    return groups.front().extension;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the part after the last "/" is tested, so a dot in a folder does not count: "dir.v/map"
    // becomes "dir.v/map.tile"; a path ending in "/" has an empty name and is returned unchanged.
    if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + extension;
}

}  // namespace voxtrel::editor
