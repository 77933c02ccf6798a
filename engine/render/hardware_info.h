#pragma once
// What the GL driver is and what it can do, asked once per GL set-up and
// kept in type-level globals; the engine itself reads only VBOSupport (vertex
// buffers and texture-unit selection), the rest is there for programs.

#include <string>
#include <string_view>
#include <vector>

namespace voxtrel {

// The support flags that follow from one extension string. A name counts as
// listed when it occurs anywhere as a plain substring, so a longer name that
// begins with it counts too.
struct ExtensionSupport {
    int VBOSupport = 0;
    int GLTCSupport = 0;
    int S3TCSupport = 0;
    int AnIsoSupport = 0;
    int MultiTexSupport = 0;
    int TexBlendSupport = 0;
    int CubemapSupport = 0;
    int DepthmapSupport = 0;
    int VPSupport = 0;
    int FPSupport = 0;
    int ShaderSupport = 0;  // shader objects together with vertex and fragment shaders
    int VSSupport = 0;
    int FSSupport = 0;
    int SLSupport = 0;
};

// Pure: needs no GL context.
ExtensionSupport ParseExtensions(std::string_view extensions);

// The report's extension lines: the text cut at every single space; a
// trailing space adds no line, two spaces in a row give an empty one.
std::vector<std::string> ExtensionLines(std::string_view extensions);

class THardwareInfo {
public:
    static inline int ScreenWidth = 0;   // the four screen values are never written
    static inline int ScreenHeight = 0;
    static inline int ScreenDepth = 0;
    static inline int ScreenHertz = 0;

    static inline std::string Vendor;
    static inline std::string Renderer;
    static inline std::string OGLVersion;
    static inline std::string Extensions;

    static inline int VBOSupport = 0;
    static inline int GLTCSupport = 0;
    static inline int S3TCSupport = 0;
    static inline int AnIsoSupport = 0;
    static inline int MultiTexSupport = 0;
    static inline int TexBlendSupport = 0;
    static inline int CubemapSupport = 0;
    static inline int DepthmapSupport = 0;
    static inline int VPSupport = 0;
    static inline int FPSupport = 0;
    static inline int ShaderSupport = 0;
    static inline int VSSupport = 0;
    static inline int FSSupport = 0;
    static inline int SLSupport = 0;

    static inline int MaxTextures = 0;
    static inline int MaxTexSize = 0;
    static inline int MaxLights = 0;

    // Fills every global but the screen values; needs a current GL context.
    static int GetInfo();
    // The report to "VoxtrelLog.txt" (log non-zero, replaced each time) or to
    // standard output. A log file that cannot be created gets nothing.
    static int DisplayInfo(int log);

    // The report's lines, from the globals as they stand (no GL needed).
    static std::vector<std::string> ReportLines();
    // Sets Extensions and the support flags from an extension string (no GL needed).
    static void ApplyExtensions(std::string_view extensions);

    // Empty texts, zero numbers and flags: the start-up values.
    static void ResetState();
};

}  // namespace voxtrel
