#pragma once
// A working directory of the editor's own for one test: the editor reads
// "config\surfacenames.txt" and lists "tex" relative to it. The test's
// directory is made current and restored, and removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace voxtrel::test {

class EditorWorkspace {
public:
    EditorWorkspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-editor-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        dir_ = pattern;
        start_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~EditorWorkspace() {
        std::filesystem::current_path(start_dir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    EditorWorkspace(const EditorWorkspace&) = delete;
    EditorWorkspace& operator=(const EditorWorkspace&) = delete;

    std::string Path(const std::string& relative) const { return dir_ + "/" + relative; }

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

    // The files the editor needs to start: a surface list and a tex folder.
    void MakeStartFiles(const std::string& surface_list = "wall\r\nfloor\r\nroof\r\n") const {
        Write("config/surfacenames.txt", surface_list);
        MakeDir("tex");
    }

private:
    std::string dir_;
    std::filesystem::path start_dir_;
};

}  // namespace voxtrel::test
