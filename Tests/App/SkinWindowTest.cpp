// The built program started with each skin of its settings: the album page
// and an edit page as the user sees them, read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/image.h>

#include "BuiltProgram.h"
#include "ScreenTestSupport.h"

// Last: it brings the X headers.
#include "ProgramWindow.h"

namespace {

constexpr int kLimitMs = 30000;

int Level(const wxImage& image, int x, int y)
{
    return (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
}

// The share of the picture's pixels within 12 of the colour in every channel.
double ShareNear(const wxImage& image, int r, int g, int b)
{
    long count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += std::abs(image.GetRed(x, y) - r) <= 12 && std::abs(image.GetGreen(x, y) - g) <= 12 &&
                std::abs(image.GetBlue(x, y) - b) <= 12;
    return double(count) / double(image.GetWidth()) / double(image.GetHeight());
}

// The share of the picture's pixels whose grey level lies in [low, high].
double Share(const wxImage& image, int low, int high)
{
    long count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int level = Level(image, x, y);
            count += level >= low && level <= high;
        }
    return double(count) / double(image.GetWidth()) / double(image.GetHeight());
}

// A photo for the edit page: a sky over a meadow.
bool WritePhoto(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage photo(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (y < 280)
                photo.SetRGB(x, y, 110, 160, 220);
            else
                photo.SetRGB(x, y, 70, 140, 60);
        }
    return photo.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_JPEG);
}

struct SKIN_RUN {
    const char* skin; // the "Program"/"Skin" setting
    const char* shot; // screenshot name
    bool edit;        // with a photo to open, on its edit page
};

// Starts the program with the skin setting, waits until it has drawn its
// page, and returns the window's picture (empty when it did not come).
wxImage RunWithSkin(const SKIN_RUN& run)
{
    BuiltProgram program;
    std::filesystem::create_directories(program.m_folder.Dir() / "data/Dorvex");
    std::ofstream(program.m_folder.Dir() / "data/Dorvex/Dorvex-pro.cfg") << "[Program]\nSkin=" << run.skin << "\n";
    std::vector<std::string> args;
    if (run.edit) {
        const std::string photo = (program.m_folder.Dir() / "home/meadow.jpg").string();
        EXPECT_TRUE(WritePhoto(photo));
        args = {"-o", photo};
    }
    EXPECT_TRUE(program.Run((program.m_folder.Dir() / "app" / "Dorvex").string(), args));
    const std::vector<const char*> milestones = {"Main Window inited, childs created.", "Menu Init OK"};
    if (!WaitFor([&] { return program.LogHas(milestones); }, std::chrono::milliseconds(kLimitMs))) {
        ADD_FAILURE() << "no start; log:\n" << program.Read("data/Dorvex/Logs/dorvex.log") << "\nerrors:\n"
                      << program.Read("stderr.txt");
        return wxImage();
    }
    ProgramWindow window("SkinWindowTest");
    if (!WaitFor([&] { return window.Find(program.m_pid); }, std::chrono::milliseconds(kLimitMs))) {
        ADD_FAILURE() << "the program's window is not on the screen";
        return wxImage();
    }
    // The page is drawn once the photo is developed and the render thread
    // has composed it: wait until two reads a moment apart agree.
    wxImage shot = window.Picture(), last;
    const bool settled = WaitFor(
        [&] {
            last = shot;
            wxMilliSleep(700);
            shot = window.Picture();
            return shot.IsOk() && last.IsOk() && shot.GetSize() == last.GetSize() &&
                std::equal(shot.GetData(), shot.GetData() + size_t(shot.GetWidth()) * size_t(shot.GetHeight()) * 3,
                           last.GetData());
        },
        std::chrono::milliseconds(kLimitMs));
    EXPECT_TRUE(settled) << "the window never stopped changing";
    EXPECT_TRUE(window.Shot(run.shot));
    EXPECT_EQ(program.Stop(), 0) << program.Read("stderr.txt");
    // What the other window's coming and going told this process's windows
    // is taken in before the next test places its pointer.
    PumpUntil([] { return false; }, 500);
    return shot;
}

} // namespace

TEST(SkinWindow, TheProgramStartsInTheSkinOfItsSettings)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    struct Case {
        SKIN_RUN run;
        bool bright;
        wxPoint background; // a point of the page's background
    };
    const Case cases[] = {
        {{"", "1-dark-album", false}, false, {1000, 600}},
        {{"bright", "2-bright-album", false}, true, {1000, 600}},
        {{"", "3-dark-edit", true}, false, {300, 900}},
        {{"bright", "4-bright-edit", true}, true, {300, 900}},
    };
    // The edit view's zoom ratio ("100%") above the picture's right end.
    const wxRect ratio(1320, 85, 36, 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.shot);
        const wxImage shot = RunWithSkin(c.run);
        ASSERT_TRUE(shot.IsOk());
        ASSERT_EQ(shot.GetSize(), wxSize(1600, 1000)) << "the window is not maximised on the test screen";
        // Most of the window is background: dark in the standard skin, light
        // in the bright one, with no dark leftovers of the other skin.
        const double dark = Share(shot, 0, 64), light = Share(shot, 192, 255);
        const int back = Level(shot, c.background.x, c.background.y);
        if (c.bright) {
            EXPECT_GT(light, c.run.edit ? 0.6 : 0.85) << "dark " << dark;
            EXPECT_LT(dark, 0.01);
            EXPECT_GE(back, 220);
        } else {
            EXPECT_GT(dark, c.run.edit ? 0.6 : 0.85) << "light " << light;
            EXPECT_LT(light, 0.05);
            EXPECT_LE(back, 40);
        }
        if (!c.run.edit)
            continue;
        // The edit page shows the photo (its sky), and its zoom ratio in a
        // colour that reads on the skin's background.
        EXPECT_GT(ShareNear(shot, 110, 160, 220), 0.05) << "no photo on the edit page";
        const wxImage text = shot.GetSubImage(ratio);
        EXPECT_GT(c.bright ? Share(text, 0, 170) : Share(text, 90, 255), 0.05) << "the zoom ratio does not read";
    }
}
