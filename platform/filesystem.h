#pragma once
// Files and directories. Paths use "/"; a "\" anywhere in a path reads as
// "/", so names written for other platforms ("config\surfacenames.txt") work.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel {

enum FileKind : int {
    FILETYPE_NONE = 0,
    FILETYPE_FILE = 1,
    FILETYPE_DIR = 2,
};

// The path with every "\" turned into "/".
std::string NormalizePath(std::string path);

// The current directory, absolute, with "/" and no trailing "/" (except "/").
std::string CurrentDir();
// True when the current directory was changed.
bool ChangeDir(const std::string& path);
// The directory part of a path: everything before its last "/" ("" when none;
// "/" stays "/" for a file in the root).
std::string ExtractDir(const std::string& path);
// The part after the last "/" (after "\" is read as "/").
std::string StripDir(const std::string& path);
// FILETYPE_NONE, FILETYPE_FILE or FILETYPE_DIR (symbolic links followed).
int FileType(const std::string& path);
// What makes a file or folder itself, whatever the path it is reached by:
// two paths name the same folder exactly when their identities are equal.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Symbolic links followed; none when the path does not exist.
std::optional<FileIdentity> IdentifyFile(const std::string& path);
// A name starting with "/" is already absolute; any other is taken relative
// to the current directory. The result uses "/" throughout.
std::string AbsolutePath(const std::string& path);

// Whether the path ends in `extension` (".3ds"), letters compared without
// regard to case: file names written on case-blind systems carry any case.
bool HasExtension(const std::string& path, const std::string& extension);
// For names written on a case-blind file system (a model made on Windows
// naming "MP5SIL.BMP" for mp5sil.bmp): the existing file that the path names
// when the case of the letters A-Z is ignored. The path itself, unchanged,
// when a file exists there as written. Otherwise the path is walked one
// component at a time, in the folders the path names; every component but
// the last must be a folder and the last a file, so a folder "TEX.PNG" never
// stands in for a file "tex.png", nor a file "TEXTURES" for a folder
// "textures". A component that exists as written with its kind is taken,
// else the byte-wise smallest name of that kind in its folder that equals it
// ignoring case. "" when some component has no match. The result uses "/".
std::string FindIgnoringCase(const std::string& path);

// While a FolderListingScope lives, the case-ignoring search on this thread
// lists each folder at most once and looks names up in what it remembers, so
// a loader that asks for many names in one folder (a model naming a hundred
// missing textures) pays for the folder once, not once per name. Folders are
// told apart by identity (IdentifyFile), not by path: loaders change the
// working directory as they go. What the search remembers is not refreshed:
// an entry added to a remembered folder while the scope lives is seen only
// when it exists as written. Scopes nest; what was remembered is dropped
// when the outermost one ends, and outside any scope every search lists
// afresh.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};

// How many folder listings the case-ignoring search has made in this
// process, on every thread: what finding names costs, for tests and
// profiling to compare before and after a load.
uint64_t CaseSearchListingCount();

// Directory listing: open, NextFile until it gives "", close. Names come in
// the order the system lists them, "." and ".." included.
class DirListing {
public:
    static std::shared_ptr<DirListing> Open(const std::string& path);   // null on failure
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    std::string NextFile();   // "" after the last entry
    void Close();             // safe to call twice

private:
    explicit DirListing(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;   // a DIR*, kept opaque to spare users <dirent.h>
};

using DirPtr = std::shared_ptr<DirListing>;

DirPtr ReadDir(const std::string& path);
std::string NextFile(const DirPtr& dir);   // "" for a null listing
void CloseDir(const DirPtr& dir);
// Every entry name except "." and "..", in listing order; empty on failure.
std::vector<std::string> ListDir(const std::string& path);

}  // namespace voxtrel
