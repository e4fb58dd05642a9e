#pragma once
// An edit page's document, history and view without a window, for the
// shaping tools' tests: the tool is made current in the view, points are
// handed to it in view coordinates worked out from document pixels, and
// the history records into a private temporary folder.
#include <gtest/gtest.h>

#include <memory>

#include <wx/event.h>

#include "AppTestSupport.h"
#include "EditPage.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "QuorinImage16.h"
#include "TempFolder.h"

// A w x h picture whose pixel (x, y) holds blue x, green y, red 7, opaque.
inline bool MakeGradient(CQuorinImage16& image, unsigned w, unsigned h)
{
    if (!image.Create(w, h))
        return false;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image.GetRow(y)[x] = CPixel16{uint16_t(x), uint16_t(y), 7, 0xFFFF};
    return true;
}

class ShapingToolFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SuiteTempFiles::Open()); }
    static void TearDownTestSuite() { SuiteTempFiles::Close(); }

    // The page's document becomes a w x h gradient background (plus the
    // given number of extra layers), its history records the opening.
    ::testing::AssertionResult Open(unsigned w, unsigned h, int extraLayers = 0)
    {
        page = std::make_unique<CSEditPage>(L"photo");
        CQuorinImage16 photo;
        if (!MakeGradient(photo, w, h) || !page->m_doc.AddImageLayer(&photo, L"bg", -1))
            return ::testing::AssertionFailure() << "no document";
        for (int i = 0; i < extraLayers; ++i) {
            CQuorinImage16 piece;
            if (!MakeGradient(piece, 10, 10) || !page->m_doc.AddImageLayer(&piece, L"piece", -1))
                return ::testing::AssertionFailure() << "no layer";
        }
        if (!page->m_history.Create(&page->m_doc) || !page->m_history.Backup(255, 0, L"open", false, 0, nullptr, 0))
            return ::testing::AssertionFailure() << "no history";
        view().SetDocument(&page->m_doc);
        view().m_pParent = page.get();
        view().MoveSprite(0, 0, 820, 660);
        return ::testing::AssertionSuccess();
    }
    // Open, then the tool made current in the view.
    ::testing::AssertionResult OpenWith(CPreviewObject& tool, unsigned w, unsigned h, int extraLayers = 0)
    {
        const ::testing::AssertionResult opened = Open(w, h, extraLayers);
        if (!opened)
            return opened;
        if (!page->SelectTool(&tool))
            return ::testing::AssertionFailure() << "the tool refused to enter";
        return ::testing::AssertionSuccess();
    }
    CSEditView& view() { return page->m_view; }
    COVDoc& doc() { return page->m_doc; }

    static wxMouseEvent Mouse(bool shift = false)
    {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetShiftDown(shift);
        return event;
    }

    std::unique_ptr<CSEditPage> page;
};
