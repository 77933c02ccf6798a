/*
 * Asks the current GL driver for its identity, limits and extension string, turns that string into
 * support flags kept in THardwareInfo's type-level globals, and builds a text report from them for
 * standard output or a log file. Parsing, line splitting and the report work on strings alone and
 * run without a context; only GetInfo queries GL.
 */
#include "engine/render/hardware_info.h"

#include <GL/glew.h>

#include "platform/print.h"
#include "platform/stream.h"

namespace voxtrel {
namespace {

bool Listed(std::string_view extensions, std::string_view name) {
    return extensions.find(name) != std::string_view::npos;
}

int Flag(std::string_view extensions, std::string_view name) { return Listed(extensions, name) ? 1 : 0; }

// A driver may hand back null (no context, or an enum it does not know):
// that reads as empty text rather than a null dereference.
std::string GLText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int GLInteger(GLenum name) {
    // Starts at 0 so that a query GL rejects, which leaves the output untouched, reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

ExtensionSupport ParseExtensions(std::string_view ext) {
    ExtensionSupport s;
    s.VBOSupport = Flag(ext, "GL_ARB_vertex_buffer_object");
    s.GLTCSupport = Flag(ext, "GL_ARB_texture_compression");
    s.S3TCSupport = Flag(ext, "GL_EXT_texture_compression_s3tc");
    s.AnIsoSupport = Flag(ext, "GL_EXT_texture_filter_anisotropic");
    s.MultiTexSupport = Flag(ext, "GL_ARB_multitexture");
    // Either the EXT or the ARB combine extension sets this one flag.
    s.TexBlendSupport = Listed(ext, "GL_EXT_texture_env_combine") || Listed(ext, "GL_ARB_texture_env_combine") ? 1 : 0;
    s.CubemapSupport = Flag(ext, "GL_ARB_texture_cube_map");
    s.DepthmapSupport = Flag(ext, "GL_ARB_depth_texture");
    s.VPSupport = Flag(ext, "GL_ARB_vertex_program");
    s.FPSupport = Flag(ext, "GL_ARB_fragment_program");
    s.VSSupport = Flag(ext, "GL_ARB_vertex_shader");
    s.FSSupport = Flag(ext, "GL_ARB_fragment_shader");
    s.SLSupport = Flag(ext, "GL_ARB_shading_language_100");
    // Needs shader objects and both shader flags; with VSSupport 1 but FSSupport 0 it stays 0.
    s.ShaderSupport = Listed(ext, "GL_ARB_shader_objects") && s.VSSupport && s.FSSupport ? 1 : 0;
    return s;
}

std::vector<std::string> ExtensionLines(std::string_view extensions) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each space ends one line and start steps past it. Example: "A  B " gives "A" (space at 1),
    // "" (space at 2), "B" (space at 4), then start 5 equals the size, so no line follows.
    for (size_t space = extensions.find(' '); space != std::string_view::npos;
         space = extensions.find(' ', start)) {
        lines.emplace_back(extensions.substr(start, space - start));
        start = space + 1;
    }
    if (start < extensions.size()) lines.emplace_back(extensions.substr(start));
    return lines;
}

void THardwareInfo::ApplyExtensions(std::string_view extensions) {
    // The copy kept here is what ReportLines later splits into one line per extension.
    Extensions = std::string(extensions);
    const ExtensionSupport s = ParseExtensions(extensions);
    VBOSupport = s.VBOSupport;
    GLTCSupport = s.GLTCSupport;
    S3TCSupport = s.S3TCSupport;
    AnIsoSupport = s.AnIsoSupport;
    MultiTexSupport = s.MultiTexSupport;
    TexBlendSupport = s.TexBlendSupport;
    CubemapSupport = s.CubemapSupport;
    DepthmapSupport = s.DepthmapSupport;
    VPSupport = s.VPSupport;
    FPSupport = s.FPSupport;
    ShaderSupport = s.ShaderSupport;
    VSSupport = s.VSSupport;
    FSSupport = s.FSSupport;
    SLSupport = s.SLSupport;
}

int THardwareInfo::GetInfo() {
    Vendor = GLText(GL_VENDOR);
    Renderer = GLText(GL_RENDERER);
    OGLVersion = GLText(GL_VERSION);
    // A null from the driver reads as empty text here, so every support flag then parses as 0.
    ApplyExtensions(GLText(GL_EXTENSIONS));
    MaxTextures = GLInteger(GL_MAX_TEXTURE_UNITS);
    MaxTexSize = GLInteger(GL_MAX_TEXTURE_SIZE);
    MaxLights = GLInteger(GL_MAX_LIGHTS);
    return 0;
}

std::vector<std::string> THardwareInfo::ReportLines() {
    std::vector<std::string> lines = {
        "Voxtrel Hardwareinfo:",
        "",
        "Vendor:         " + Vendor,
        "Renderer:       " + Renderer,
        "OpenGL-Version: " + OGLVersion,
        "",
        "Max Texture Units: " + std::to_string(MaxTextures),
        "Max Texture Size:  " + std::to_string(MaxTexSize),
        "Max Lights:        " + std::to_string(MaxLights),
        "",
        "OpenGL Extensions:",
    };
    for (std::string& name : ExtensionLines(Extensions)) lines.push_back(std::move(name));
    lines.emplace_back("");
    lines.emplace_back("- Ready -");
    return lines;
}

int THardwareInfo::DisplayInfo(int log) {
    const std::vector<std::string> lines = ReportLines();
    if (log == 0) {
        for (const std::string& line : lines) Print(line);
        return 0;
    }
    // Opened for writing on each call, so an earlier report is replaced; when no stream can be
    // made the report is dropped and 0 is returned all the same.
    const StreamPtr file = WriteFile("VoxtrelLog.txt");
    if (!file) return 0;
    for (const std::string& line : lines) file->WriteLine(line);
    file->Close();
    return 0;
}

void THardwareInfo::ResetState() {
    ScreenWidth = ScreenHeight = ScreenDepth = ScreenHertz = 0;
    Vendor.clear();
    Renderer.clear();
    OGLVersion.clear();
    // Passing the empty string through ApplyExtensions clears Extensions and sets every support
    // flag to 0 in one step.
    ApplyExtensions("");
    MaxTextures = MaxTexSize = MaxLights = 0;
}

}  // namespace voxtrel
