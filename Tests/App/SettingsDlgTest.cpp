// The settings dialog's switches come from the profile and go back to it.
#include <gtest/gtest.h>

#include "AnimationSprite.h"
#include "AppTestSupport.h"
#include "SettingsDlg.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Keeps the program's animation switch across a test.
class KeepAnimation {
public:
    // The saved value goes back in the destructor, so the switch is restored even when a failing
    // ASSERT leaves the test early.
    KeepAnimation() : m_bWas(g_bAnimation) {}
    ~KeepAnimation() { g_bAnimation = m_bWas; }
    KeepAnimation(const KeepAnimation&) = delete;
    KeepAnimation& operator=(const KeepAnimation&) = delete;

private:
    bool m_bWas;
};

} // namespace

TEST(SettingsDlg, MissingKeysGiveTheDefaults)
{
    KeepAnimation keep;
    ScopedSettings settings;
    ASSERT_TRUE(settings.data.Init());
    // Fixed before Load, so the 0 expected below holds whatever value the switch had when the test
    // began.
    g_bAnimation = false;
    CSettingsDlg dialog(settings.data);
    dialog.Load();
    EXPECT_EQ(dialog.m_nAnimation, 0u);
    EXPECT_EQ(dialog.m_nAutoWizard, 1u);
    EXPECT_EQ(dialog.m_nFilmForRaw, 1u);
    EXPECT_EQ(dialog.m_nDbClickEdit, 0u) << "double click is off unless the profile says otherwise";
}

TEST(SettingsDlg, AnswersRoundTripThroughTheProfile)
{
    KeepAnimation keep;
    ScopedSettings settings;
    ASSERT_TRUE(settings.data.Init());
    struct Case {
        unsigned animation, wizard, film, dbclick;
    };
    // The first row is the opposite of all four defaults, so a Save that wrote nothing would fail
    // on it. The rows share one profile, so each Save must also overwrite the row before: the last
    // row has to turn four ones back into zeros.
    const Case cases[] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    int checked = 0;
    for (const Case& c : cases) {
        CSettingsDlg answer(settings.data);
        answer.m_nAnimation = c.animation;
        answer.m_nAutoWizard = c.wizard;
        answer.m_nFilmForRaw = c.film;
        answer.m_nDbClickEdit = c.dbclick;
        ASSERT_TRUE(answer.Save());
        // Save changes the running program's switch as well as the profile, which is why the test
        // needs KeepAnimation.
        EXPECT_EQ(g_bAnimation.load(), c.animation != 0);
        // The keys as the rest of the program reads them.
        EXPECT_EQ(settings.data.GetProfileInt("Program", "Animation", -1), int(c.animation));
        // A default of -1 matches no row, so a key that was never written cannot pass for a stored
        // 0.
        EXPECT_EQ(settings.data.GetProfileInt("Editor", "AutoWizard", -1), int(c.wizard));
        EXPECT_EQ(settings.data.GetProfileInt("Editor", "FilmForRAW", -1), int(c.film));
        EXPECT_EQ(settings.data.GetProfileInt("Editor", "DbClickForEdit", -1), int(c.dbclick));

        // A second dialog has to get its values from the profile, not from members left over in
        // the first.
        CSettingsDlg again(settings.data);
        again.Load();
        EXPECT_EQ(again.m_nAnimation, c.animation);
        EXPECT_EQ(again.m_nAutoWizard, c.wizard);
        EXPECT_EQ(again.m_nFilmForRaw, c.film);
        EXPECT_EQ(again.m_nDbClickEdit, c.dbclick);
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST(SettingsDlg, AnyNonZeroStoredValueCountsAsOn)
{
    KeepAnimation keep;
    ScopedSettings settings;
    ASSERT_TRUE(settings.data.Init());
    // Load reduces the stored 7 to 1.
    ASSERT_TRUE(settings.data.WriteProfileInt("Editor", "DbClickForEdit", 7));
    // The default here is 1, so reading 0 shows that a stored 0 is told apart from a missing key.
    ASSERT_TRUE(settings.data.WriteProfileInt("Editor", "FilmForRAW", 0));
    CSettingsDlg dialog(settings.data);
    dialog.Load();
    EXPECT_EQ(dialog.m_nDbClickEdit, 1u);
    EXPECT_EQ(dialog.m_nFilmForRaw, 0u);
}
