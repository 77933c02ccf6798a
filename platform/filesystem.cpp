/*
 * Wraps POSIX path, folder and listing calls in string functions, most of which first turn
 * backslashes into slashes. The case-blind file search matches a path one component at a time in
 * its folder: the exact name first, then the byte-wise smallest name of the right kind that is
 * equal ignoring case, taken from a listing grouped by lower-case name. Inside a
 * FolderListingScope those groupings are kept per thread, keyed by device and inode, so a folder
 * is listed once; a relaxed counter records every listing the search makes.
 */
#include "platform/filesystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace voxtrel {

std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string CurrentDir() {
    std::string buffer(256, '\0');
    // getcwd fails with ERANGE when the buffer is short; the size doubles, 256 then 512 and so on,
    // and any other error returns an empty string.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool ChangeDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    // An empty path fails without calling chdir.
    return !p.empty() && chdir(p.c_str()) == 0;
}

std::string ExtractDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    // "/a" keeps the root as "/", "a/b/c" gives "a/b", and "file" gives an empty folder.
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string StripDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int FileType(const std::string& path) {
    const std::string p = NormalizePath(path);
    struct stat info {};
    // stat follows symbolic links; anything that exists but is neither a folder nor a regular file
    // counts as none.
    if (p.empty() || stat(p.c_str(), &info) != 0) return FILETYPE_NONE;
    if (S_ISDIR(info.st_mode)) return FILETYPE_DIR;
    return S_ISREG(info.st_mode) ? FILETYPE_FILE : FILETYPE_NONE;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    const std::string p = NormalizePath(path);
    struct stat info {};
    if (p.empty() || stat(p.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::string AbsolutePath(const std::string& path) {
    const std::string p = NormalizePath(path);
    if (p.starts_with('/')) return p;
    return CurrentDir() + "/" + p;
}

namespace {

// Only ASCII letters fold; other bytes, including UTF-8, compare exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string LowerCaseName(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

std::atomic<uint64_t> case_search_listings{0};

std::vector<std::string> ListForSearch(const std::string& folder) {
    case_search_listings.fetch_add(1, std::memory_order_relaxed);
    return ListDir(folder);
}

struct FileIdentityHash {
    size_t operator()(const FileIdentity& id) const {
        // The device is multiplied before the XOR so equal inodes on different devices usually
        // hash apart.
        return std::hash<uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
    }
};

// A folder's names under their lower-case form, each group in byte order:
// a name is then found without walking the whole folder again.
using FolderIndex = std::unordered_map<std::string, std::vector<std::string>>;

struct RememberedFolders {
    int scopes = 0;   // FolderListingScopes alive on this thread
    std::unordered_map<FileIdentity, FolderIndex, FileIdentityHash> indexes;
};

RememberedFolders& Remembered() {
    // thread_local: each thread keeps its own scope count and indexes, with no locking.
    thread_local RememberedFolders remembered;
    return remembered;
}

FolderIndex IndexFolder(const std::string& folder) {
    FolderIndex index;
    for (std::string& name : ListForSearch(folder)) {
        const std::string lower = LowerCaseName(name);
        index[lower].push_back(std::move(name));
    }
    // Byte order puts upper case first: "README" comes before "Readme".
    for (auto& group : index) std::sort(group.second.begin(), group.second.end());
    return index;
}

std::vector<std::string> Lookup(const FolderIndex& index, const std::string& name) {
    const auto group = index.find(LowerCaseName(name));
    return group == index.end() ? std::vector<std::string>() : group->second;
}

// The names in `folder` that equal `name` ignoring case, smallest first:
// from the folder's remembered index inside a FolderListingScope, else from
// a fresh listing.
std::vector<std::string> CaseBlindMatches(const std::string& folder, const std::string& name) {
    RememberedFolders& remembered = Remembered();
    // Outside any scope, or when the folder cannot be stat'ed, nothing is kept and the folder is
    // listed afresh.
    const std::optional<FileIdentity> id = remembered.scopes > 0 ? IdentifyFile(folder) : std::nullopt;
    if (!id) return Lookup(IndexFolder(folder), name);
    auto index = remembered.indexes.find(*id);
    // Keyed by device and inode, so two spellings of one folder share one index; it lives until
    // the outermost scope ends.
    if (index == remembered.indexes.end()) index = remembered.indexes.emplace(*id, IndexFolder(folder)).first;
    return Lookup(index->second, name);
}

// The entry of `folder` of the given kind that is `name` ignoring case:
// `name` itself when it exists with that kind, else the byte-wise smallest
// match of that kind; none without one.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& name, int kind) {
    // An empty folder stays an empty prefix so found names stay relative; "a" becomes "a/", and
    // "/" is kept.
    const std::string prefix = folder.empty() ? std::string() : folder.ends_with('/') ? folder : folder + "/";
    // An exact name of the right kind needs no listing.
    if (FileType(prefix + name) == kind) return name;
    for (std::string& entry : CaseBlindMatches(folder.empty() ? "." : folder, name)) {
        if (FileType(prefix + entry) == kind) return std::move(entry);
    }
    return std::nullopt;
}

// The non-empty components between the "/" of a normalized path.
std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> components;
    // start <= size takes a final piece without a trailing slash; empty pieces are skipped, so
    // "/a//b/" gives a and b.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

}  // namespace

bool HasExtension(const std::string& path, const std::string& extension) {
    // Only the path's tail is compared, case-blind: "x.PNG" has ".png"; an extension longer than
    // the path gives false.
    return path.size() >= extension.size() &&
           EqualIgnoringCase(std::string_view(path).substr(path.size() - extension.size()), extension);
}

std::string FindIgnoringCase(const std::string& path) {
    if (path.empty()) return "";
    // A path that already names a file is returned as given, unnormalized.
    if (FileType(path) == FILETYPE_FILE) return path;
    const std::string p = NormalizePath(path);
    const std::vector<std::string> components = PathComponents(p);
    std::string found = p.starts_with('/') ? "/" : "";
    for (size_t i = 0; i < components.size(); ++i) {
        std::string component = components[i];
        // "." and ".." name folders of their own: nothing to match.
        if (component != "." && component != "..") {
            // Only the last component must be a file; every earlier one must be a folder.
            const int kind = i + 1 == components.size() ? FILETYPE_FILE : FILETYPE_DIR;
            std::optional<std::string> match = MatchInFolder(found, component, kind);
            // One component without a match ends the whole search with an empty string.
            if (!match) return "";
            component = std::move(*match);
        }
        if (!found.empty() && !found.ends_with('/')) found += '/';
        found += component;
    }
    // Needed when nothing was matched, e.g. a path of only "." or one ending in "..", whose result
    // must still be a regular file.
    return FileType(found) == FILETYPE_FILE ? found : "";
}

FolderListingScope::FolderListingScope() { ++Remembered().scopes; }

FolderListingScope::~FolderListingScope() {
    RememberedFolders& remembered = Remembered();
    // Nested scopes share one cache, cleared only when the outermost ends.
    if (--remembered.scopes == 0) remembered.indexes.clear();
}

uint64_t CaseSearchListingCount() { return case_search_listings.load(std::memory_order_relaxed); }

std::shared_ptr<DirListing> DirListing::Open(const std::string& path) {
    const std::string p = NormalizePath(path);
    DIR* dir = p.empty() ? nullptr : opendir(p.c_str());
    if (!dir) return nullptr;
    return std::shared_ptr<DirListing>(new DirListing(dir));
}

DirListing::~DirListing() { Close(); }

std::string DirListing::NextFile() {
    if (!handle_) return "";
    const dirent* entry = readdir(static_cast<DIR*>(handle_));
    // The end of the listing and a read error both give an empty string.
    return entry ? entry->d_name : "";
}

void DirListing::Close() {
    if (!handle_) return;
    closedir(static_cast<DIR*>(handle_));
    handle_ = nullptr;
}

DirPtr ReadDir(const std::string& path) { return DirListing::Open(path); }

std::string NextFile(const DirPtr& dir) { return dir ? dir->NextFile() : ""; }

void CloseDir(const DirPtr& dir) {
    if (dir) dir->Close();
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    const DirPtr dir = ReadDir(path);
    // A folder that cannot be opened gives an empty list, since NextFile of a null listing is
    // empty.
    for (std::string name = NextFile(dir); !name.empty(); name = NextFile(dir)) {
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

}  // namespace voxtrel
