// The file side of a texture load: finding the file, its absolute path, the
// filters that add flags by name, and the debug-log lines for a file that is
// missing or cannot be read.
#include "engine/material/texture.h"

#include <memory>
#include <vector>

#include "engine/material/debug_log.h"
#include "engine/material/texture_filter.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

namespace voxtrel {

namespace {

bool OpensForReading(const std::string& file) {
    auto stream = ReadFile(file);
    if (!stream) return false;
    stream->Close();
    return true;
}

// The part after the last "\" and then after the last "/".
std::string BareName(const std::string& file) {
    std::string bare = file;
    if (auto cut = bare.find_last_of('\\'); cut != std::string::npos) bare = bare.substr(cut + 1);
    if (auto cut = bare.find_last_of('/'); cut != std::string::npos) bare = bare.substr(cut + 1);
    return bare;
}

}  // namespace

bool TTexture::FileFind(std::string& file) {
    if (OpensForReading(file)) return true;
    const std::string given = file;
    file = BareName(given);
    if (file != given && OpensForReading(file)) return true;
    // An exact name always wins; only then is the case of the letters let
    // go. The given name's path and the bare name may lead to the same
    // folder: the scope has it listed once.
    const FolderListingScope listings;
    std::vector<std::string> names{given};
    if (file != given) names.push_back(file);
    for (const std::string& name : names) {
        const std::string found = FindIgnoringCase(name);
        if (!found.empty() && OpensForReading(found)) {
            file = found;
            return true;
        }
    }
    DebugLogMissing(file);
    return false;
}

void TTexture::DebugLogMissing(const std::string& file) {
    DebugLog("ERROR: Cannot find texture: " + BareName(file));
}

void TTexture::DebugLogUnreadable(const std::string& file, const std::string& reason) {
    DebugLog("ERROR: Cannot read texture: " + BareName(file) + ": " + reason);
}

std::string TTexture::FileAbs(const std::string& file) {
    std::string path = NormalizePath(file);
    // A drive letter or a leading "/" makes a name absolute already.
    if (path.find(':') == std::string::npos && (path.empty() || path[0] != '/')) {
        std::string dir = CurrentDir();
        if (dir.empty() || dir.back() != '/') dir += '/';
        path = dir + path;
    }
    return path;
}

void TTexture::FilterFlags() {
    for (const auto& filter : TTextureFilter::filter_list) {
        if (file.find(filter->text) != std::string::npos) flags |= filter->flags;
    }
}

void TTexture::TextureFilter(const std::string& text, int flags) {
    auto filter = std::make_shared<TTextureFilter>();
    filter->text = text;
    filter->flags = flags;
    TTextureFilter::filter_list.AddLast(filter);
}

void TTexture::ClearTextureFilters() { TTextureFilter::filter_list.Clear(); }

}  // namespace voxtrel
