// The album's multi-shot commands up to their dialogs: gathering the shots
// with the same-scene question, the counts each command takes, the size the
// reference needs for the alignment, which photo is the reference, the
// tripod question, and what reaches the merge, the HDR and stereo dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MultiShotStarter.h"
#include "OpeningWorkspace.h"
#include "QuorinApplication.h"
#include "QuorinImage8.h"
#include "SMessageDlg.h"
#include "TempFolder.h"

namespace {

// The commands with the user's answers scripted and the alignment recorded.
class Starter {
public:
    // The callbacks capture this, so a Starter must stay where it was built and must not be copied
    // or moved.
    Starter()
    {
        // The string table belongs to the global application and outlives a single test, so it is
        // loaded only while a known key is missing.
        if (!g_App.m_StringTab.HaveString(L"BuildMap")) {
            EXPECT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
        run.m_pWorkspace = &pages;
        // Each message is logged as its key, with ":argument" added if there is one. Only yes/no
        // questions use up a scripted answer, and they get Yes once the answers run out. Other
        // messages are answered with OK, so a test need not script them.
        run.m_ask = [this](const char* key, const wxString& argument, int, int buttons) {
            said.push_back(std::string(key) + (argument.empty() ? "" : ":" + argument.ToStdString()));
            if (buttons != MSGBOX_YESNO)
                return int(MSGBOX_ID_OK);
            if (answers.empty())
                return int(MSGBOX_ID_YES);
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        // A map that names the shot by its grey, so the maps' order shows.
        run.m_align = [this](CQuorinImage8& reference, CQuorinImage8& photo, bool tripod, const wxString& title,
                             SHAKE_MAP& map) {
            // Red is enough to name a shot, since Shot writes the same grey to all three channels.
            // Shots that a test must tell apart therefore need different greys.
            aligned.push_back(photo.GetBuffer()[0].r);
            references.push_back(reference.GetBuffer()[0].r);
            tripods.push_back(tripod);
            titles.push_back(title);
            map.c = photo.GetBuffer()[0].r;
            return alignWorks;
        };
        run.m_openHdr = [this](const std::vector<CMultiShotStarter::EXPOSURE>& e, size_t reference) {
            exposures = e;
            hdrReference = reference;
            ++hdrOpened;
        };
        run.m_openStereo = [this](const MULTISHOT_PHOTO& first, const MULTISHOT_PHOTO& second) {
            stereo = {first.name.ToStdString(), second.name.ToStdString()};
        };
        run.m_busy = [this](bool on) {
            // The counter must go between 0 and 1 only. A second switch-on or an extra switch-off
            // fails at once, and an indicator left on fails in the destructor.
            busy += on ? 1 : -1;
            EXPECT_GE(busy, 0);
            EXPECT_LE(busy, 1) << "the indicator is switched on once at a time";
        };
    }
    ~Starter() { EXPECT_EQ(busy, 0) << "the busy indicator is off at the end"; }

    // A grey shot of w x h in the folder, named after its file.
    MULTISHOT_PHOTO Shot(const char* name, unsigned w, unsigned h, uint8_t grey)
    {
        CQuorinImage8 image;
        // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(image.Create(w, h));
        for (unsigned i = 0; i < image.m_nTotalPixel; ++i)
            image.GetBuffer()[i] = CPixel8{grey, grey, grey, 255};
        const wxString path = folder.Path() + name + ".png";
        EXPECT_TRUE(image.SaveToFile(path, false));
        return {path, name};
    }

    TempFolder folder;
    OpeningWorkspace pages;
    // Members are destroyed in reverse order, so run goes before the pages it points to and before
    // the folder.
    CMultiShotStarter run;
    std::vector<std::string> said;
    std::vector<int> answers;
    std::vector<int> aligned, references;
    std::vector<bool> tripods;
    std::vector<wxString> titles;
    bool alignWorks = true;
    std::vector<CMultiShotStarter::EXPOSURE> exposures;
    // 99 is no valid index for these tests, so a reference that was never handed over cannot pass
    // for photo 0.
    size_t hdrReference = 99;
    int hdrOpened = 0;
    std::vector<std::string> stereo;
    int busy = 0;
};

} // namespace

TEST(MultiShotStarter, AShotOfAnotherSceneIsAskedAboutAndKeptOnlyOnYes)
{
    for (const int answer : {int(MSGBOX_ID_NO), int(MSGBOX_ID_YES)}) {
        Starter s;
        // Only c has another shape, 1280 x 1024 against 1024 x 1024, so the question names c
        // alone.
        const std::vector<MULTISHOT_PHOTO> shots = {s.Shot("a", 1024, 1024, 100), s.Shot("b", 1024, 1024, 100),
                                                    s.Shot("c", 1280, 1024, 100)};
        s.answers = {answer};
        s.run.OnMultiNR(shots);
        if (answer == MSGBOX_ID_NO) {
            EXPECT_EQ(s.said, (std::vector<std::string>{"photonotsame:c"})) << "No ends without a further message";
            EXPECT_TRUE(s.aligned.empty());
            EXPECT_EQ(s.pages.opened, 0);
            continue;
        }
        // Kept, c is aligned like the others, but its preview does not fit
        // the reference's size, so a and b make the merge.
        EXPECT_EQ(s.said, (std::vector<std::string>{"photonotsame:c", "Sharpensuggest"}));
        // With three shots b is the reference, which leaves a and c to align.
        EXPECT_EQ(s.aligned.size(), 2u);
        EXPECT_EQ(s.titles.front(), "Aligning a") << "the progress box names the shot";
        EXPECT_EQ(s.pages.opened, 1);
        // The merged file is named after a, the first shot, although b is the reference.
        EXPECT_EQ(s.pages.openedPath, s.folder.Path() + "a(merge).png");
        EXPECT_EQ(s.pages.size, wxSize(1024, 1024));
    }
}

TEST(MultiShotStarter, NoiseReductionAlignsToTheMiddleShotOfAtLeast1024Pixels)
{
    // The shorter side decides whether a shot is large enough: 1100 x 1023 and 1023 x 1100 are
    // both refused, while 1024 x 1100 passes. The different greys show in the log which shots were
    // aligned and to which reference.
    const struct {
        const char* what;
        std::vector<uint8_t> greys;
        unsigned w, h;
        std::vector<std::string> said;
        std::vector<int> aligned;  // greys of the shots aligned, in order
        int reference;             // grey of the reference
    } cases[] = {
        {"one shot", {10}, 1024, 1024, {"2photoatleast"}, {}, 0},
        {"1023 on the shorter side", {10, 20}, 1100, 1023, {"toosmalltoalign"}, {}, 0},
        {"1023 wide", {10, 20}, 1023, 1100, {"toosmalltoalign"}, {}, 0},
        {"two: the later", {10, 20}, 1024, 1100, {"Sharpensuggest"}, {10}, 20},
        {"three: the second", {10, 20, 30}, 1024, 1024, {"Sharpensuggest"}, {10, 30}, 20},
        {"four: the third", {10, 20, 30, 40}, 1024, 1024, {"Sharpensuggest"}, {10, 20, 40}, 30},
    };
    for (const auto& c : cases) {
        Starter s;
        std::vector<MULTISHOT_PHOTO> shots;
        for (size_t i = 0; i < c.greys.size(); ++i)
            shots.push_back(s.Shot(("s" + std::to_string(i)).c_str(), c.w, c.h, c.greys[i]));
        // Shots of different brightness are still one scene: the halves
        // change alike.
        s.run.OnMultiNR(shots);
        EXPECT_EQ(s.said, c.said) << c.what;
        EXPECT_EQ(s.aligned, c.aligned) << c.what;
        // Refused cases record no reference, so this loop checks nothing for them; the empty list
        // of aligned shots covers them.
        for (int r : s.references)
            EXPECT_EQ(r, c.reference) << c.what;
        EXPECT_EQ(s.pages.opened, c.aligned.empty() ? 0 : 1) << c.what;
        for (bool tripod : s.tripods)
            EXPECT_FALSE(tripod) << c.what << ": the noise reduction searches wide shifts";
    }
}

TEST(MultiShotStarter, HdrTakesTheMiddleExposureAndAsksAboutTheTripod)
{
    // Two shots take the darker as reference, or the later if they are equal. Three take the
    // middle exposure: {90, 150, 120} gives index 2. The tripod answers alternate so that both
    // values are seen to reach the alignment.
    const struct {
        std::vector<uint8_t> greys;
        int tripodAnswer;
        size_t reference;
    } cases[] = {
        {{120, 120}, MSGBOX_ID_YES, 1},
        {{90, 150}, MSGBOX_ID_NO, 0},
        {{90, 150, 120}, MSGBOX_ID_YES, 2},
        {{150, 120, 90}, MSGBOX_ID_NO, 1},
    };
    for (const auto& c : cases) {
        Starter s;
        std::vector<MULTISHOT_PHOTO> shots;
        for (size_t i = 0; i < c.greys.size(); ++i)
            shots.push_back(s.Shot(("e" + std::to_string(i)).c_str(), 1024, 1024, c.greys[i]));
        s.answers = {c.tripodAnswer};
        s.run.OnMultiHDR(shots);
        // The tripod question is the only message, so the HDR command makes no sharpening
        // suggestion as the noise reduction does.
        EXPECT_EQ(s.said, (std::vector<std::string>{"tripodused"}));
        ASSERT_EQ(s.hdrOpened, 1);
        EXPECT_EQ(s.hdrReference, c.reference);
        // A wrong count must stop the test here, because the loop below indexes the exposures by
        // the number of greys.
        ASSERT_EQ(s.exposures.size(), c.greys.size());
        for (size_t i = 0; i < c.greys.size(); ++i) {
            EXPECT_EQ(s.exposures[i].grey, c.greys[i]);
            // The exposures must arrive in the order of the selection, not sorted by brightness,
            // or the reference index would point to another photo. For {90, 150, 120} the maps
            // carry 90, 150 and 0.
            EXPECT_EQ(s.exposures[i].photo.name, shots[i].name);
            // The reference keeps the identity; the others their own map.
            EXPECT_EQ(s.exposures[i].map.c, i == c.reference ? 0.0 : double(c.greys[i]));
            EXPECT_EQ(s.exposures[i].map.bValid, 1);
        }
        for (bool tripod : s.tripods)
            EXPECT_EQ(tripod, c.tripodAnswer == MSGBOX_ID_YES);
    }
}

TEST(MultiShotStarter, EachCommandRefusesOtherCountsAfterTheQuestions)
{
    Starter s;
    const MULTISHOT_PHOTO a = s.Shot("a", 1024, 1024, 60), b = s.Shot("b", 1024, 1024, 60),
                          c = s.Shot("c", 1024, 1024, 60), odd = s.Shot("odd", 1280, 1024, 60);
    // No answer is scripted, so the question about odd gets Yes and all four shots stay. Only then
    // is the count checked, which is why both messages appear in this order.
    s.run.OnMultiHDR({a, b, c, odd});
    EXPECT_EQ(s.said, (std::vector<std::string>{"photonotsame:odd", "2or3photo"}));
    s.said.clear();
    // Three shots of one shape raise no scene question, so the count message stands alone.
    s.run.OnMulti3D({a, b, c});
    EXPECT_EQ(s.said, (std::vector<std::string>{"leftright"}));
    EXPECT_TRUE(s.stereo.empty());
    s.said.clear();
    // The pair reaches the dialog in the order of selection, a first and c second.
    s.run.OnMulti3D({a, c});
    EXPECT_TRUE(s.said.empty());
    EXPECT_EQ(s.stereo, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(s.hdrOpened, 0);
    EXPECT_TRUE(s.aligned.empty()) << "the stereo dialog lines the pair up itself";
}

TEST(MultiShotStarter, FailuresEndTheCommandWithTheirMessageAndMakeNothing)
{
    Starter s;
    const MULTISHOT_PHOTO a = s.Shot("a", 1024, 1024, 60), b = s.Shot("b", 1024, 1024, 60);
    const MULTISHOT_PHOTO gone = {s.folder.Path() + "gone.png", "gone"};
    // The command ends while the shots are gathered, so neither the size check nor the alignment
    // is reached.
    s.run.OnMultiNR({a, gone});
    EXPECT_EQ(s.said, (std::vector<std::string>{"unexpect"})) << "a thumbnail that cannot be read";
    s.said.clear();
    s.run.OnMultiNR({});
    EXPECT_TRUE(s.said.empty()) << "nothing selected: nothing happens";
    // From here on each alignment reports failure. With two shots there is only one to align, so
    // nothing is left to merge.
    s.alignWorks = false;
    s.run.OnMultiNR({a, b});
    EXPECT_EQ(s.said, (std::vector<std::string>{"Cannotalign"}));
    s.said.clear();
    s.run.OnMultiHDR({a, b});
    // The tripod question comes first because its answer is an input to the alignment that then
    // fails.
    EXPECT_EQ(s.said, (std::vector<std::string>{"tripodused", "Cannotalign"}));
    EXPECT_EQ(s.pages.opened, 0);
    EXPECT_EQ(s.hdrOpened, 0);
}

TEST(MultiShotStarter, TheNoiseReductionTellsItsLimitBeforeAligning)
{
    // The 16-bit sums hold 257 shots of full brightness: one more is refused
    // up front, the limit itself goes on (here to the size check).
    Starter s;
    // Shots of 16 x 16 are also too small to align, so the message shows which check runs first.
    // With 258 shots the count is refused; with 257 the same shots get as far as the size check.
    std::vector<MULTISHOT_PHOTO> shots;
    for (int i = 0; i < 258; ++i)
        shots.push_back(s.Shot(("t" + std::to_string(i)).c_str(), 16, 16, 255));
    s.run.OnMultiNR(shots);
    EXPECT_EQ(s.said, (std::vector<std::string>{"toomanyshots"}));
    s.said.clear();
    shots.pop_back();
    s.run.OnMultiNR(shots);
    EXPECT_EQ(s.said, (std::vector<std::string>{"toosmalltoalign"}));
    EXPECT_TRUE(s.aligned.empty());
}
