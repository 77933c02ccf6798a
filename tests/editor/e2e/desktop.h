#pragma once
// What a person at the X display does and sees, for the end-to-end tests:
// the screen's pixels, input through xdotool (real X input events), and the
// editor as a process of its own. Every wait polls against a deadline, so a
// slow machine only makes the test slower.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel::test::e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The whole screen at one moment.
class Screenshot {
public:
    static Screenshot Take();
    Rgb At(int x, int y) const;
    int width() const { return w_; }
    int height() const { return h_; }
    // The bounding box of the pixels of exactly this colour (w = 0: none).
    Rect BoundsOf(Rgb colour) const;
    bool SavePng(const std::filesystem::path& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgb_;
};

// Runs a shell command; its exit status (-1 when it did not exit normally).
int Shell(const std::string& command);
// Runs a shell command and returns what it printed on standard output.
std::string ShellOutput(const std::string& command, int* status = nullptr);
// Quotes text for the shell.
std::string Quoted(const std::string& text);

// Polls until done() holds; false when timeout passed first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// X input and windows, through xdotool.
class Xdo {
public:
    // The visible windows whose title matches the pattern (extended regex).
    static std::vector<std::string> Windows(const std::string& title_pattern);
    // Waits for a visible window with this title that is not in `except`.
    static std::optional<std::string> WaitWindow(const std::string& title_pattern,
                                                 const std::vector<std::string>& except = {},
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(60));
    static bool WaitGone(const std::string& window, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Gives the window the keyboard focus, as a window manager would on a
    // click on its frame (there is none under Xvfb).
    static bool Focus(const std::string& window);
    static bool Click(int x, int y);
    static bool Key(const std::string& keys);
    static bool Type(const std::string& text);
};

// The program under test, started in a folder of its own.
class Process {
public:
    // Its standard output and error go to stdout.txt and stderr.txt in dir.
    Process(const std::string& program, const std::filesystem::path& dir);
    // argv[0] is found along PATH; env adds "NAME=value" entries to the
    // test's environment; the output files go to logs.
    Process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
            const std::vector<std::string>& env, const std::filesystem::path& logs);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code once it has ended, waiting up to timeout; none while it
    // still runs or when it ended by a signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    std::string Stderr() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path err_;
};

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);

}  // namespace voxtrel::test::e2e
