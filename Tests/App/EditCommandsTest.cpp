// The edit page's command dispatch: which ids it acts on, and every id of
// the table reaching its action, those of later subsystems through their
// narrow interface.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EditCommandTable.h"
#include "EditCommandTargets.h"
#include "EditPage.h"
#include "SMessageDlg.h"

namespace {

// Notes every call as "<what> <number>".
class NotingTargets : public IEditCommandTargets {
public:
    void DirectOperation(CSEditPage*, unsigned id) override { Note("direct", id); }
    void OpenDialog(CSEditPage*, unsigned id) override { Note("dialog", id); }
    void OpenSharpenDialog(CSEditPage*, bool contrast) override { Note("sharpen", contrast ? 1 : 0); }
    void RevealPlugins() override { Note("reveal", 0); }
    void ViewPanelCommand(CSEditPage*, unsigned panelId) override { Note("panel", panelId); }
    void Extraction(CSEditPage*, int type) override { Note("extraction", unsigned(type)); }
    void Note(const char* what, unsigned n) { calls.push_back(std::string(what) + " " + std::to_string(n)); }
    std::vector<std::string> calls;
};

// A clipboard without a picture, so that no display is needed.
class EmptyClipboard : public IPictureClipboard {
public:
    bool CopyBitmap(const CQuorinImage8*) override { return false; }
    bool GetBitmap(CQuorinImage8*) override { return false; }
    bool HasPicture() override { return false; }
};

// The command table, written out from the workspace's list of commands:
// what each id must reach.
const std::map<unsigned, std::string> kExpected = [] {
    std::map<unsigned, std::string> m;
    auto range = [&](unsigned first, unsigned last, const std::string& what, bool withId) {
        for (unsigned id = first; id <= last; ++id)
            m[id] = withId ? what + " " + std::to_string(id) : what;
    };
    // The tool pane's.
    for (unsigned id : {10001u, 10008u, 10012u, 13003u, 13014u})
        m[id] = "page";
    // The page's own operations. The smart erase of a document without a
    // selection asks for one.
    for (unsigned id : {10002u, 10003u, 10005u, 10006u, 11001u, 11002u, 11011u, 11012u, 12001u, 13004u, 13006u,
                        13007u, 13019u, 22004u, 22005u})
        m[id] = "page";
    m[13015] = "ask smartEraseNeedSelection";
    for (unsigned id : {10004u, 10007u, 10009u, 10010u, 10011u, 11000u, 11003u, 11004u, 11005u, 11006u, 11007u,
                        11008u, 12002u, 12003u, 12004u, 12005u, 12006u, 12007u, 12008u, 13001u, 13002u, 13005u,
                        13008u, 13009u, 13010u, 13011u, 13012u, 13013u, 13016u, 13017u, 13018u, 13020u, 13021u,
                        13031u, 13032u})
        m[id] = "dialog " + std::to_string(id);
    range(16001, 16998, "view", false);
    // The wizard is the view's own (its panel button).
    m[18001] = "page";
    // The view's metadata dialog, for a document without a file.
    m[18002] = "ask cannotloadexif";
    m[20001] = "save";
    m[20002] = "panel 22";
    for (unsigned id : {21001u, 21003u, 21004u, 21006u, 21010u, 21011u})
        m[id] = "program " + std::to_string(id);
    m[21007] = "reveal 0";
    range(21500, 21599, "program", true);
    // The history pane's.
    for (unsigned id : {22001u, 22002u, 22003u})
        m[id] = "page";
    m[23001] = "extraction 0";
    m[23002] = "extraction 1";
    // The layers pane's.
    m[23012] = "page";
    m[23013] = "page";
    return m;
}();

TEST(EditCommands, TheTableHoldsExactlyTheWorkspacesCommands)
{
    // Every id of the vocabulary's span: those listed act, all others
    // (11009, 13022 to 13030, 21002, 21005, 21008 ...) are ignored.
    int listed = 0;
    for (unsigned id = 9000; id < 25000; ++id) {
        const EDIT_COMMAND* c = CEditCommandTable::Find(id);
        const bool expected = kExpected.count(id) != 0;
        EXPECT_EQ(c != nullptr, expected) << id;
        listed += c != nullptr;
    }
    EXPECT_EQ(listed, int(kExpected.size()));
    EXPECT_EQ(kExpected.size(), 5u + 14 + 35 + 998 + 4 + 6 + 1 + 100 + 3 + 2 + 2 + 2);
    for (unsigned id : {11009u, 11010u, 13022u, 13030u, 21002u, 21005u, 21008u, 21009u, 23003u})
        EXPECT_EQ(CEditCommandTable::Find(id), nullptr) << id;
    // Rows are sorted and do not overlap.
    for (const EDIT_COMMAND* c = CEditCommandTable::Begin(); c + 1 < CEditCommandTable::End(); ++c)
        EXPECT_LT(c->last, (c + 1)->first) << c->first;
}

TEST(EditCommands, EveryIdReachesItsAction)
{
    CSEditPage page(L"photo");
    EmptyClipboard clipboard;
    page.m_ops.SetClipboard(&clipboard);
    page.m_view.SetDocument(&page.m_doc);
    page.m_view.m_pParent = &page;
    NotingTargets targets;
    page.SetCommandTargets(&targets);
    // The main window's commands, noted the same way.
    page.SetProgramCommand([&](unsigned id, CSTabPage* from) {
        EXPECT_EQ(from, &page);
        targets.Note("program", id);
        return true;
    });
    // The page's messages, noted the same way.
    page.SetAsk([&](const wchar_t* key, int, int) {
        targets.calls.push_back("ask " + wxString(key).ToStdString());
        return int(MSGBOX_ID_OK);
    });
    // The page's own save, noted the same way.
    page.SetSaver([&](CSEditPage&) {
        targets.calls.push_back("save");
        return false;
    });
    int checked = 0;
    for (const auto& [id, what] : kExpected) {
        // Posted on to the view, whose selection commands come with the
        // direct edit operations.
        if (what == "view")
            continue;
        targets.calls.clear();
        page.DispatchCommand(id);
        if (what == "page")
            EXPECT_TRUE(targets.calls.empty()) << id;
        else
            EXPECT_EQ(targets.calls, std::vector<std::string>{what}) << id;
        ++checked;
    }
    EXPECT_EQ(checked, int(kExpected.size()) - 998);

    // A save that did not happen leaves the saved step; one that did marks
    // the page saved at its current step.
    page.m_nSavedStep = 42;
    page.DispatchCommand(20001);
    EXPECT_EQ(page.m_nSavedStep, 42);
    page.SetSaver([](CSEditPage&) { return true; });
    page.DispatchCommand(20001);
    EXPECT_EQ(page.m_nSavedStep, page.m_history.GetCurStep());
    EXPECT_NE(page.m_nSavedStep, 42);

    // Ignored ids reach nothing.
    targets.calls.clear();
    for (unsigned id : {11009u, 21005u, 13025u, 99u})
        page.DispatchCommand(id);
    EXPECT_TRUE(targets.calls.empty());

    // The extraction type adds the page's stroke flag to inside/outside.
    page.m_nStroke = 1;
    targets.calls.clear();
    page.DispatchCommand(23002);
    page.DispatchCommand(23001);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"extraction 2", "extraction 0"}));

    // The wizard's contrast choice opens the sharpen dialog with its preset.
    targets.calls.clear();
    page.OnAdvSharpen(true);
    page.OnAdvSharpen(false);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"sharpen 1", "sharpen 0"}));

    // Without the later subsystems the commands do nothing.
    page.SetCommandTargets(nullptr);
    page.DispatchCommand(10004);
    page.DispatchCommand(22001);
    page.OnAdvSharpen(true);
}

} // namespace
