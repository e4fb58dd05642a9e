// The progress box on screen: a run that succeeds keeps its result inside
// the edited document's selection, a failing run and Escape put the image
// back as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>


#include "Algorithm.h"
#include "AlgorithmThread.h"
#include "AppWindowSupport.h"
#include "Channel8.h"
#include "EditWorkspace.h"
#include "EditedDocument.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "OVHistory.h"
#include "ProgDlg.h"
#include "RenderFrame.h"
#include "ScreenTestSupport.h"
#include "WaitFor.h"

namespace {

constexpr int kLimitMs = 30000;

// Inverts the colours of the source into the destination, reporting
// progress; `fail` makes the run fail after writing, `hold` keeps it running
// until it is aborted.
class CInvertForTest : public CAlgorithm {
public:
    bool DoAlgorithm() override
    {
        if (!m_pSrcImage || !m_pDstImage)
            return false;
        SetProgress(30);
        for (unsigned i = 0; i < m_pDstImage->m_nTotalPixel; ++i) {
            CPixel16& p = m_pDstImage->GetBuffer()[i];
            const CPixel16& s = m_pSrcImage->GetBuffer()[i];
            p = CPixel16{uint16_t(65535 - s.b), uint16_t(65535 - s.g), uint16_t(65535 - s.r), s.a};
        }
        running = true;
        while (hold && !AssertAbort())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        SetProgress(100);
        return !fail && !AssertAbort();
    }
    bool fail = false;
    bool hold = false;
    std::atomic<bool> running{false};
};

// A 4 x 1 canvas whose selection keeps the two right pixels.
class FakeDocument : public IEditedDocument {
public:
    FakeDocument()
    {
        selection.Create(4, 1);
        const uint8_t values[4] = {0, 0, 255, 255};
        std::copy_n(values, 4, selection.GetBuffer());
    }
    CQuorinImage16* GetCurLayerImage() override { return layer; }
    const CChannel8* GetSelection() override { return &selection; }
    wxSize GetCanvasSize() override { return wxSize(4, 1); }
    bool GetLayerPosition(const CQuorinImage16* image, wxPoint* at) override
    {
        *at = wxPoint(0, 0);
        return image == layer;
    }
    void SetModified() override { modified = true; }
    COVDoc* GetOVDoc() override { return nullptr; }
    CMetaData* GetMetaData() override { return nullptr; }
    CChannel8 selection;
    CQuorinImage16* layer = nullptr;
    bool modified = false;
};

class DocumentWorkspace : public IEditWorkspace {
public:
    bool DevelopFile(const wxString&) override { return true; }
    bool DevelopDocument(const wxString&, const COVDoc&) override { return true; }
    bool LoadProject(const wxString&) override { return true; }
    void CheckCrushFlags() override {}
    bool OnClosePage(CSTabPage*) override { return true; }
    void OnEditPageChanged() override {}
    const CQuorinImage8* GetPagePreview(CSTabPage*) override { return nullptr; }
    IEditedDocument* GetCurEditingDoc() override { return &doc; }
    COVHistory* GetCurHistory() override { return &history; }
    void RemoveCrashRecord() override {}
    FakeDocument doc;
    COVHistory history;
};

bool Grey(CQuorinImage16& image, uint16_t v)
{
    if (!image.Create(4, 1))
        return false;
    std::fill_n(image.GetBuffer(), 4, CPixel16{v, v, v, 1234});
    return true;
}

} // namespace

TEST(ProgressBoxWindow, SelectionFailureAndEscape)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder folder;
    ASSERT_TRUE(CopyResourcesWithLog(folder.Dir() / "res", "box.log"));
    g_Data.SetFolders(folder.Path() + "data", folder.Path() + "shared", folder.Path() + "tmp");
    wxFileName::Mkdir(folder.Path() + "tmp", 0700, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(g_Data.Init());
    g_App.SetResourceRoot(folder.Path() + "res/");
    DocumentWorkspace workspace;
    SHELL_SERVICES services;
    services.pWorkspace = &workspace;
    auto window = std::make_unique<COrvaneDlg>(10, "", "", services);
    COrvaneDlg* dlg = window.get();
    auto* frame = new CRenderFrame(std::move(window), nullptr, "");
    dlg->AttachFrame(frame);
    bool gone = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame)
            gone = true;
        e.Skip();
    });
    ASSERT_TRUE(frame->Create());
    frame->OnInitDialog();
    frame->Show();
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, kLimitMs)) << "no algorithm thread";

    // A dialog takes the current page's document and, unless told not to
    // record, its history.
    {
        CAlgorithmDialog probe;
        ASSERT_TRUE(probe.OnInitDialog());
        EXPECT_EQ(probe.m_pDoc, &workspace.doc);
        EXPECT_EQ(probe.m_pHistory, &workspace.history);
        probe.m_bRecordHistory = false;
        ASSERT_TRUE(probe.OnInitDialog());
        EXPECT_EQ(probe.m_pHistory, nullptr);
    }

    // Success on the caller's image: inverted where the selection keeps it.
    CQuorinImage16 image;
    ASSERT_TRUE(Grey(image, 1000));
    CInvertForTest invert;
    EXPECT_TRUE(ProgressBox(&invert, nullptr, L"Inverting", &image));
    const uint16_t expected[4] = {1000, 1000, 64535, 64535};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.GetBuffer()[i].g, expected[i]) << i;
        EXPECT_EQ(image.GetBuffer()[i].a, 1234) << i;
    }
    EXPECT_TRUE(workspace.doc.modified);

    // Without an image the current layer is the target; a failed run puts
    // it back byte for byte.
    CQuorinImage16 layer;
    ASSERT_TRUE(Grey(layer, 2000));
    workspace.doc.layer = &layer;
    CInvertForTest failing;
    failing.fail = true;
    EXPECT_FALSE(ProgressBox(&failing, nullptr, nullptr, nullptr));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layer.GetBuffer()[i].g, 2000) << i;

    // Escape during a run aborts it, waits, and puts the image back.
    CInvertForTest holding;
    holding.hold = true;
    wxImage shot;
    bool shotTaken = false;
    frame->CallAfter([&] {
        // The box is up while the run waits: its picture, then Escape.
        if (!PumpUntil([&] { return holding.running.load(); }, kLimitMs))
            return;
        PumpUntil([] { return false; }, 300);
        shot = Screenshot(frame);
        shotTaken = true;
        wxKeyEvent escape(wxEVT_KEY_DOWN);
        escape.m_keyCode = WXK_ESCAPE;
        dlg->OnKeyDown(escape);
    });
    EXPECT_FALSE(ProgressBox(&holding, nullptr, L"Waiting for Escape", &image));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.GetBuffer()[i].g, expected[i]) << i;
    ASSERT_TRUE(shotTaken);
    EXPECT_TRUE(shot.SaveFile("ProgressBoxWindowTest-1-box.png", wxBITMAP_TYPE_PNG));

    frame->Close(true);
    ASSERT_TRUE(PumpUntil([&] { return gone; }, kLimitMs)) << "the window was not destroyed";
    g_Data.Free();
}
