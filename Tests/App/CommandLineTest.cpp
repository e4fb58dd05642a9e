// The command line: run modes, the input file and the file to open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "OrvaneApp.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

struct Outcome {
    int parse;      // the parser's answer: 0 parsed, -1 help, other: bad line
    bool accepted;  // OnCmdLineParsed
    long long mode;
    wxString input;
    wxString open;
};

// Runs one command line through a fresh app: the app declares its options, the parser splits the
// line, and the app reads the result only when parsing gave 0. Mode and paths are copied out
// whatever the outcome, so a refused line also returns what the app held by then.
Outcome ParseLine(const std::vector<wxString>& args)
{
    COrvaneApp app;
    wxCmdLineParser parser;
    app.OnInitCmdLine(parser);
    std::vector<std::wstring> all{L"Dorvex"};
    for (const wxString& a : args)
        all.push_back(a.ToStdWstring());
    // The pointers go into the strings of `all`, so they are taken only once `all` is complete; a
    // later push_back could move the strings and leave the pointers dangling.
    std::vector<wchar_t*> argv;
    for (std::wstring& a : all)
        argv.push_back(a.data());
    // The closing null is not counted: argc comes from `all`, which holds the program name and the
    // arguments.
    argv.push_back(nullptr);
    parser.SetCmdLine(int(all.size()), argv.data());
    Outcome out{};
    {
        wxLogNull quiet;
        out.parse = parser.Parse(false);
    }
    if (out.parse == 0)
        out.accepted = app.OnCmdLineParsed(parser);
    out.mode = app.m_nRunMode;
    out.input = app.m_strInputFile;
    out.open = app.m_strOpenPath;
    return out;
}

} // namespace

TEST(CommandLine, ModesFromOptionAndFile)
{
    const wxString photo = "/photos/beach.jpg";
    struct Case {
        std::vector<wxString> args;
        bool accepted;
        long long mode;
        wxString input;
        wxString open;
    };
    // `-iN` with a file gives mode N + 1, so -i2 gives 3; a file without it gives 10, and no file
    // gives 0.
    const Case cases[] = {
        {{}, true, 0, "", ""},
        {{"-i0", photo}, true, 1, photo, ""},
        {{"-i1", photo}, true, 2, photo, ""},
        {{"-i2", photo}, true, 3, photo, ""},
        {{"-i3", photo}, true, 4, photo, ""},
        {{"-i4", photo}, true, 5, photo, ""},
        {{photo}, true, 10, photo, ""},
        {{"-o", photo}, true, 10, photo, photo},
        {{"-o"}, true, 0, "", ""},
        // Refused: a number out of range either way, or no file.
        {{"-i5", photo}, false, 6, "", ""},
        {{"-i-1", photo}, false, 0, "", ""},
        {{"-i2"}, false, 3, "", ""},
    };
    for (const Case& c : cases) {
        const Outcome out = ParseLine(c.args);
        const wxString line = wxJoin(wxArrayString(c.args.size(), c.args.data()), ' ');
        ASSERT_EQ(out.parse, 0) << line;
        EXPECT_EQ(out.accepted, c.accepted) << line;
        // For a refused line only the refusal is checked, not the mode and paths in its row.
        if (!c.accepted)
            continue;
        EXPECT_EQ(out.mode, c.mode) << line;
        EXPECT_EQ(out.input, c.input) << line;
        EXPECT_EQ(out.open, c.open) << line;
    }
}

TEST(CommandLine, FileIsMadeAbsolute)
{
    const wxString cwd = wxGetCwd();
    // `shots/..` cancels out, which leaves beach.jpg in the working directory.
    Outcome out = ParseLine({"-o", "shots/../beach.jpg"});
    EXPECT_EQ(out.input, cwd + "/beach.jpg");
    EXPECT_EQ(out.open, out.input);

    out = ParseLine({"~/beach.jpg"});
    EXPECT_EQ(out.input, wxGetHomeDir() + "/beach.jpg");
    EXPECT_EQ(out.mode, 10);
}

TEST(CommandLine, HelpAndUnknownSwitchesEndBeforeTheModes)
{
    EXPECT_EQ(ParseLine({"-h"}).parse, -1);
    EXPECT_EQ(ParseLine({"--help"}).parse, -1);
    EXPECT_GT(ParseLine({"-x"}).parse, 0);
    // One file is the limit; a second makes a bad line.
    EXPECT_GT(ParseLine({"a.jpg", "b.jpg"}).parse, 0);
}
