// What a change in a watched folder means for the album, and the about
// box's version line.
#include <gtest/gtest.h>

#include "AboutSprite.h"
#include "FolderWatch.h"
#include "MessageCodes.h"
#include "WxBaseEnvironment.h"

namespace {
::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);
} // namespace

TEST(FolderWatch, ChangesUnderAMountRootAreVolumeChanges)
{
    const CFolderWatch watch({"/media/ann/", "/mnt"});
    const std::pair<const char*, unsigned> cases[] = {
        {"/media/ann/DISK", SMES_VOLUMES_CHANGED},      // a disk appeared
        {"/media/ann/DISK/", SMES_VOLUMES_CHANGED},     // named as a folder: its parent
        {"/mnt/usb", SMES_VOLUMES_CHANGED},             // root given without "/"
        {"/media/ann/../ann/CARD", SMES_VOLUMES_CHANGED}, // normalised
        {"/media/ann/DISK/photo.jpg", SMES_FOLDER_CHANGED},
        {"/home/ann/Pictures/photo.jpg", SMES_FOLDER_CHANGED},
        {"/media/Ann/DISK", SMES_FOLDER_CHANGED},       // case counts
        {"/media/ann", SMES_FOLDER_CHANGED},            // the root itself lies in /media/
    };
    for (const auto& [path, code] : cases)
        EXPECT_EQ(watch.Classify(path), code) << path;
}

TEST(AboutSprite, VersionNumberIsTheWholePartWithOneDecimal)
{
    // 8.5 - 2.0 = 6.5 shows 6.0; 8.5 - 0 = 8.5 shows 8.0; 8.5 - 2.6 = 5.9
    // shows 5.0.
    const std::pair<double, const char*> cases[] = {{2.0, "version 6.0 "}, {0.0, "version 8.0 "}, {2.6, "version 5.0 "}};
    for (const auto& [offset, start] : cases)
        EXPECT_TRUE(CAboutSprite::VersionLine(offset).StartsWith(start)) << CAboutSprite::VersionLine(offset);
    EXPECT_NE(CAboutSprite::VersionLine(2.0).Find("Quorin Softwares"), wxNOT_FOUND);
}
