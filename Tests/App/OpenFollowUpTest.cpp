// What a photo newly opened in the normal mode gets first: the film editor
// for a camera raw file, else the editing wizard, as the profile's two
// switches say (both on when the profile holds nothing).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "EditPageWorkspace.h"

namespace {

using FOLLOW_UP = CEditPageWorkspace::FOLLOW_UP;

constexpr int kAbsent = -1;

struct CASE {
    const char* file;
    int film;   // "Editor"/"FilmForRAW"; kAbsent: not in the profile
    int wizard; // "Editor"/"AutoWizard"
    FOLLOW_UP expected;
};

TEST(OpenFollowUp, RawFilesGoToTheFilmEditorOthersToTheWizard)
{
    const CASE cases[] = {
        // A fresh profile: raw files to the film editor, others to the wizard.
        {"shot.CR2", kAbsent, kAbsent, FOLLOW_UP::kFilmEditor},
        {"shot.jpg", kAbsent, kAbsent, FOLLOW_UP::kWizard},
        // Raw with the film editor on: the wizard switch does not matter.
        {"shot.nef", 1, 0, FOLLOW_UP::kFilmEditor},
        {"shot.dng", 7, 1, FOLLOW_UP::kFilmEditor},
        // Raw without the film editor: the wizard, if it is on.
        {"shot.nef", 0, kAbsent, FOLLOW_UP::kWizard},
        {"shot.arw", 0, 1, FOLLOW_UP::kWizard},
        {"shot.arw", 0, 0, FOLLOW_UP::kNone},
        // Not raw: the film switch does not matter.
        {"photo.png", 1, 1, FOLLOW_UP::kWizard},
        {"photo.tif", kAbsent, 0, FOLLOW_UP::kNone},
        {"photo.jpeg", 1, 0, FOLLOW_UP::kNone},
        // Named like raw only inside the folder's name, or not a picture.
        {"shots.nef/photo.jpg", 1, 0, FOLLOW_UP::kNone},
        {"notes.txt", kAbsent, kAbsent, FOLLOW_UP::kWizard},
    };
    for (const CASE& c : cases) {
        ScopedSettings settings;
        ASSERT_TRUE(settings.data.Init());
        if (c.film != kAbsent) {
            ASSERT_TRUE(settings.data.WriteProfileInt("Editor", "FilmForRAW", c.film));
        }
        if (c.wizard != kAbsent) {
            ASSERT_TRUE(settings.data.WriteProfileInt("Editor", "AutoWizard", c.wizard));
        }
        const wxString path = settings.Home() + c.file;
        EXPECT_EQ(CEditPageWorkspace::FollowUpOf(path, settings.data), c.expected)
            << c.file << " film " << c.film << " wizard " << c.wizard;
    }
}

} // namespace
