/*
 * Tests the hardware report. ParseExtensions turns a space-separated extension string into support
 * flags, ExtensionLines splits that string for the report, and THardwareInfo holds the driver
 * strings, limits and flags as static state. The HardwareReport fixture fills that state by hand
 * and ApplyExtensions sets the flags. ReportLines, DisplayInfo to standard output and DisplayInfo
 * to a log file can then be compared against one fixed report without a GL context.
 */
#include "engine/render/hardware_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Lines = std::vector<std::string>;

// Every flag of a parse, in table order, for whole-table comparisons.
std::vector<int> Flags(const ExtensionSupport& s) {
    // The order matches the flag table, so a mismatch in a whole-table comparison points at one
    // position.
    return {s.VBOSupport, s.GLTCSupport,  s.S3TCSupport, s.AnIsoSupport, s.MultiTexSupport,
            s.TexBlendSupport, s.CubemapSupport, s.DepthmapSupport, s.VPSupport, s.FPSupport,
            s.ShaderSupport, s.VSSupport, s.FSSupport, s.SLSupport};
}

TEST(ExtensionParse, TwoNamesSetTheirFlagsOnlyWithOrWithoutTrailingSpace) {
    // Both strings must give the same flags and the same two lines, so a trailing space adds no
    // empty entry.
    for (const char* text : {"GL_ARB_multitexture GL_ARB_vertex_buffer_object ",
                             "GL_ARB_multitexture GL_ARB_vertex_buffer_object"}) {
        SCOPED_TRACE(text);
        ExtensionSupport expected;
        expected.MultiTexSupport = 1;
        expected.VBOSupport = 1;
        EXPECT_EQ(Flags(ParseExtensions(text)), Flags(expected));
        EXPECT_EQ(ExtensionLines(text), (Lines{"GL_ARB_multitexture", "GL_ARB_vertex_buffer_object"}));
    }
}

TEST(ExtensionParse, EachNameSetsItsFlag) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop raise, in the expected result, the single flag each
        // name should set.
        int ExtensionSupport::*flag;
    };
    // Both texture_env_combine names map to TexBlendSupport, and ShaderSupport has no single name
    // here because it is checked separately.
    const Case cases[] = {
        {"GL_ARB_vertex_buffer_object", &ExtensionSupport::VBOSupport},
        {"GL_ARB_texture_compression", &ExtensionSupport::GLTCSupport},
        {"GL_EXT_texture_compression_s3tc", &ExtensionSupport::S3TCSupport},
        {"GL_EXT_texture_filter_anisotropic", &ExtensionSupport::AnIsoSupport},
        {"GL_ARB_multitexture", &ExtensionSupport::MultiTexSupport},
        {"GL_EXT_texture_env_combine", &ExtensionSupport::TexBlendSupport},
        {"GL_ARB_texture_env_combine", &ExtensionSupport::TexBlendSupport},
        {"GL_ARB_texture_cube_map", &ExtensionSupport::CubemapSupport},
        {"GL_ARB_depth_texture", &ExtensionSupport::DepthmapSupport},
        {"GL_ARB_vertex_program", &ExtensionSupport::VPSupport},
        {"GL_ARB_fragment_program", &ExtensionSupport::FPSupport},
        {"GL_ARB_vertex_shader", &ExtensionSupport::VSSupport},
        {"GL_ARB_fragment_shader", &ExtensionSupport::FSSupport},
        {"GL_ARB_shading_language_100", &ExtensionSupport::SLSupport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Other names on both sides show that the match is found mid-string and raises nothing
        // else.
        const std::string text = std::string("GL_EXT_other ") + c.name + " GL_EXT_more";
        ExtensionSupport expected;
        expected.*c.flag = 1;
        EXPECT_EQ(Flags(ParseExtensions(text)), Flags(expected));
    }
}

// The flag needs GL_ARB_shader_objects together with both the vertex and fragment shader names,
// and either pair alone leaves it 0.
TEST(ExtensionParse, ShaderSupportNeedsObjectsAndBothShaders) {
    EXPECT_EQ(ParseExtensions("GL_ARB_shader_objects GL_ARB_vertex_shader").ShaderSupport, 0);
    EXPECT_EQ(ParseExtensions("GL_ARB_vertex_shader GL_ARB_fragment_shader").ShaderSupport, 0);
    EXPECT_EQ(ParseExtensions("GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader").ShaderSupport, 1);
}

TEST(ExtensionParse, APlainSubstringCounts) {
    // A longer name that begins with a listed one counts as that one.
    EXPECT_EQ(ParseExtensions("GL_ARB_texture_compression_bptc").GLTCSupport, 1);
    EXPECT_EQ(ParseExtensions("GL_ARB_texture_cube_map_array").CubemapSupport, 1);
    // An empty string leaves every flag at the default of a fresh ExtensionSupport.
    EXPECT_EQ(Flags(ParseExtensions("")), Flags(ExtensionSupport{}));
}

// Each single space ends a piece. Two spaces therefore give an empty piece between, and a leading
// space gives an empty first piece. An empty piece after a final space is dropped, and an empty
// string gives no pieces.
TEST(ExtensionLines, CutAtEverySingleSpace) {
    EXPECT_EQ(ExtensionLines(""), Lines{});
    EXPECT_EQ(ExtensionLines("A"), Lines{"A"});
    EXPECT_EQ(ExtensionLines("A  B"), (Lines{"A", "", "B"}));
    EXPECT_EQ(ExtensionLines(" A "), (Lines{"", "A"}));
}

class HardwareReport : public EngineTest {
protected:
    // The static state is set after the base fixture's SetUp so that SetUp cannot overwrite it,
    // and the trailing space in the extensions adds no report line.
    void SetUp() override {
        EngineTest::SetUp();
        THardwareInfo::Vendor = "V";
        THardwareInfo::Renderer = "R";
        THardwareInfo::OGLVersion = "2.1";
        THardwareInfo::MaxTextures = 8;
        THardwareInfo::MaxTexSize = 4096;
        THardwareInfo::MaxLights = 8;
        THardwareInfo::ApplyExtensions("GL_ARB_multitexture GL_ARB_vertex_buffer_object ");
    }

    // Ends every line, the last included, with CR LF, which is the byte form both outputs are
    // compared against.
    static std::string Joined(const Lines& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    // Values are aligned after their labels, each extension gets its own line, and blank lines
    // separate the sections.
    const Lines expected_ = {
        "Voxtrel Hardwareinfo:",
        "",
        "Vendor:         V",
        "Renderer:       R",
        "OpenGL-Version: 2.1",
        "",
        "Max Texture Units: 8",
        "Max Texture Size:  4096",
        "Max Lights:        8",
        "",
        "OpenGL Extensions:",
        "GL_ARB_multitexture",
        "GL_ARB_vertex_buffer_object",
        "",
        "- Ready -",
    };
};

TEST_F(HardwareReport, LinesLineUpAndListEachExtension) {
    EXPECT_EQ(THardwareInfo::ReportLines(), expected_);
    // ApplyExtensions copies the parsed flags into THardwareInfo, so the two listed names set
    // theirs and the others stay 0.
    EXPECT_EQ(THardwareInfo::VBOSupport, 1);
    EXPECT_EQ(THardwareInfo::MultiTexSupport, 1);
    EXPECT_EQ(THardwareInfo::CubemapSupport, 0);
}

TEST_F(HardwareReport, GoesToStandardOutputWithCrLf) {
    testing::internal::CaptureStdout();
    // Mode 0 prints the report and returns 0.
    EXPECT_EQ(THardwareInfo::DisplayInfo(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Joined(expected_));
}

TEST_F(HardwareReport, LogTwiceLeavesOneReportInTheFile) {
    namespace fs = std::filesystem;
    const fs::path old_dir = fs::current_path();
    // A directory named by process id keeps parallel runs apart, and switching into it makes the
    // relative log path land there.
    const fs::path dir = fs::temp_directory_path() / ("voxtrel_report_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    THardwareInfo::DisplayInfo(1);
    // The second call must overwrite the file rather than add to it, so the text holds exactly one
    // report.
    THardwareInfo::DisplayInfo(1);
    // Binary mode keeps the CR LF pairs as written, so the comparison is byte for byte.
    std::ifstream in("VoxtrelLog.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read before the old directory is restored because its name is relative to the
    // temporary one.
    fs::current_path(old_dir);
    fs::remove_all(dir);
    EXPECT_EQ(text, Joined(expected_));
}

TEST_F(HardwareReport, StartUpValuesAreEmptyAndZero) {
    // ResetState clears what SetUp filled: strings become empty, and counts and flags become 0.
    THardwareInfo::ResetState();
    EXPECT_EQ(THardwareInfo::Vendor, "");
    EXPECT_EQ(THardwareInfo::Extensions, "");
    EXPECT_EQ(THardwareInfo::VBOSupport, 0);
    EXPECT_EQ(THardwareInfo::MultiTexSupport, 0);
    EXPECT_EQ(THardwareInfo::MaxLights, 0);
}

}  // namespace
}  // namespace voxtrel::test
