/*
 * A tab page for tests that paints its whole canvas in one colour on a full redraw and writes
 * tagged entries to an optional log. Pages given the same log but different tags show in which
 * order their hooks ran.
 */
#pragma once
// Pages for the frame tests: each fills itself with one colour and notes the
// calls of its memory hooks and the messages it receives.
#include <algorithm>
#include <string>
#include <vector>

#include "STabPage.h"

class ColourPage : public CSTabPage {
public:
    ColourPage(const wchar_t* name, CPixel8 colour, std::vector<std::string>* log = nullptr, std::string tag = "")
        : CSTabPage(name), m_colour(colour), m_pLog(log), m_tag(std::move(tag))
    {
    }
    bool RenderBaseLayer(unsigned) override
    {
        // Anything short of a full redraw, or a canvas without a buffer, reports that nothing was
        // drawn.
        if (!m_bRedrawAll || !m_canvas.GetBuffer())
            return false;
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, m_colour);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    bool RecoverMemory() override
    {
        // Noted before the answer, so a refused recovery is logged too.
        Note("recover");
        return m_bAllowRecover;
    }
    void SaveMemory() override { Note("save"); }
    void AfterChangeToCurPage() override
    {
        Note("after");
        CSTabPage::AfterChangeToCurPage();
    }
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        m_received.push_back(mes->code);
        return CSTabPage::ProcessMessage(mes);
    }

    bool m_bAllowRecover = true;
    std::vector<unsigned> m_received;

private:
    void Note(const char* what)
    {
        if (m_pLog)
            m_pLog->push_back(m_tag + " " + what);
    }

    CPixel8 m_colour;
    // Not owned: the log must outlive the page. Null switches the notes off.
    std::vector<std::string>* m_pLog;
    std::string m_tag;
};
