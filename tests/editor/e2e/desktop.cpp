/*
 * Support for end-to-end tests that run the editor on a live X display. Screenshot copies the root
 * window into a packed RGB buffer for pixel reads, colour bounds and PNG output; Shell,
 * ShellOutput and Quoted run shell commands, on which the Xdo helpers build their xdotool calls.
 * WaitUntil is the polling loop that the window waits and Process::Wait share. Process forks the
 * program with its output sent to log files and kills it if it still runs when destroyed, and
 * TempDir makes a scratch folder and removes it again.
 */
#include "tests/editor/e2e/desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace voxtrel::test::e2e {
namespace {

using namespace std::chrono_literals;

// The lowest set bit's place and the width of a visual's colour mask, so a
// pixel's channel reads as 0-255 whatever the depth's layout.
int Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would make the bit search below loop for ever, so it reads as 0.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    // Example: a 16-bit red mask 0xF800 gives shift 11 and max 31, so a field of 31 reads 255 and
    // 16 reads 16*255/31 = 131.
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

Screenshot Screenshot::Take() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("no X display (DISPLAY is not set)");
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    // Each pixel is read through XGetPixel and split by the visual's masks, so the copy does not
    // depend on the server's byte order or bit layout.
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        throw std::runtime_error("cannot read the screen");
    }
    Screenshot shot;
    shot.w_ = attributes.width;
    shot.h_ = attributes.height;
    shot.rgb_.resize(static_cast<size_t>(shot.w_) * static_cast<size_t>(shot.h_) * 3);
    size_t i = 0;
    for (int y = 0; y < shot.h_; ++y) {
        for (int x = 0; x < shot.w_; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.rgb_[i++] = static_cast<uint8_t>(Channel(p, image->red_mask));
            shot.rgb_[i++] = static_cast<uint8_t>(Channel(p, image->green_mask));
            shot.rgb_[i++] = static_cast<uint8_t>(Channel(p, image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return shot;
}

Rgb Screenshot::At(int x, int y) const {
    // Outside the image the result is -1 in each channel, which no stored pixel has, so comparing
    // it with a real colour never matches.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {-1, -1, -1};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3;
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

Rect Screenshot::BoundsOf(Rgb colour) const {
    // The bounds start inverted and x1 stays -1 if nothing matches, giving an empty Rect; matches
    // at (2,3) and (5,7) give {2, 3, 4, 5}.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (At(x, y) != colour) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Screenshot::SavePng(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    return stbi_write_png(path.c_str(), w_, h_, 3, rgb_.data(), w_ * 3) != 0;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // The command's exit code, or -1 if the shell could not be run or the command ended by a
    // signal.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellOutput(const std::string& command, int* status) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int s = pclose(pipe);
    if (status) *status = s != -1 && WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// Wraps text in single quotes for the shell; each quote inside becomes '\'' so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        // done is asked before the deadline check, so it runs at least once even with a zero
        // timeout, then every 50 ms.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

std::vector<std::string> Xdo::Windows(const std::string& title_pattern) {
    // xdotool prints one window id per line; its errors are discarded and an empty result gives no
    // ids.
    std::istringstream lines(ShellOutput("xdotool search --onlyvisible --name " + Quoted(title_pattern) + " 2>/dev/null"));
    std::vector<std::string> ids;
    for (std::string id; std::getline(lines, id);) {
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

std::optional<std::string> Xdo::WaitWindow(const std::string& title_pattern, const std::vector<std::string>& except,
                                           std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    WaitUntil(
        [&] {
            for (const std::string& id : Windows(title_pattern)) {
                // Of the matching windows not in except, the last one listed is taken; once found,
                // later polls do not clear it.
                if (std::find(except.begin(), except.end(), id) == except.end()) found = id;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

bool Xdo::WaitGone(const std::string& window, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            // Only visible windows are listed, so a window that is hidden also counts as gone.
            const std::vector<std::string> shown = Windows(".*");
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        },
        timeout);
}

bool Xdo::Focus(const std::string& window) { return Shell("timeout 30 xdotool windowfocus --sync " + window) == 0; }

bool Xdo::Click(int x, int y) {
    return Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
}

bool Xdo::Key(const std::string& keys) { return Shell("xdotool key --delay 60 " + keys) == 0; }

bool Xdo::Type(const std::string& text) { return Shell("xdotool type --delay 30 " + Quoted(text)) == 0; }

Process::Process(const std::string& program, const std::filesystem::path& dir) : Process({program}, dir, {}, dir) {}

Process::Process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                 const std::vector<std::string>& env, const std::filesystem::path& logs)
    : err_(logs / "stderr.txt") {
    if (argv.empty()) throw std::invalid_argument("no program");
    const std::string out = (logs / "stdout.txt").string(), err = err_.string();
    // Everything the child needs, made before the fork.
    std::vector<std::string> args = argv, vars = env;
    std::vector<char*> arg_ptrs;
    for (std::string& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit codes 120 and 121 mark a failed log or folder setup and a failed exec.
        if (o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        for (std::string& v : vars) putenv(v.data());
        execvp(arg_ptrs[0], arg_ptrs.data());
        _exit(121);
    }
}

Process::~Process() {
    if (Running()) {
        // After the kill it is given up to ten seconds to be reaped.
        kill(pid_, SIGKILL);
        Wait(10s);
    }
}

bool Process::Running() {
    if (reaped_) return false;
    // Once reaped, the status is kept and waitpid is not called again, since the process id may by
    // then belong to another process.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    WaitUntil([this] { return !Running(); }, timeout);
    // nullopt both when the child is still running after the timeout and when it ended by a
    // signal.
    if (!reaped_ || !WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
}

std::string Process::Stderr() const { return ReadBytes(err_); }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-e2e-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern then holds its real
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace voxtrel::test::e2e
