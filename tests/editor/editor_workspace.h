#pragma once
// The editor's working directory for tests that start the user interface:
// it reads "config\surfacenames.txt" and lists "tex" relative to it. A
// private WorkDir (editor_fixture.h) with the files start-up reads.

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {

class EditorWorkspace {
public:
    std::string Path(const std::string& relative) const { return (dir_.path() / relative).string(); }

    // Writes bytes to a file, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
    void Link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_directory_symlink(target, Path(relative));
    }

    // What start-up reads: a surface list and a texture folder.
    void MakeStartFiles(const std::string& surface_list = "wall\r\nfloor\r\nroof\r\n") const {
        Write("config/surfacenames.txt", surface_list);
        MakeDir("tex");
    }

private:
    WorkDir dir_;
};

}  // namespace voxtrel::editor::test
