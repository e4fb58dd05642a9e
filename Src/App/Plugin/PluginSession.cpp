/*
 * Runs one plug-in session from the exchange file to the written result. Start picks the edit or
 * the mask route by run mode; each loads the image, opens its page and hands it a callback that
 * later saves the result and closes the window. The callbacks capture this session, so it must
 * outlive the page. The input path is kept after loading because the result is written to it or to
 * a name built from it.
 */
#include "PluginSession.h"

#include "OVDoc.h"
#include "PSDLayerSave.h"
#include "PluginExchange.h"
#include "PluginPages.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"

namespace {

constexpr int kInformationIcon = 0;
constexpr int kOkButton = 4;
// The three modes must stay consecutive: Start tests them as a range and OnMaskPlugin subtracts
// kChromaMode.
constexpr int kEditMode = 1;
constexpr int kChromaMode = 2;
constexpr int kInOutMode = 3;

} // namespace

// The pages object is held by plain pointer and not deleted here, so its owner must keep it alive
// for the session.
CPluginSession::CPluginSession(int runMode, const wxString& inputFile, IPluginPages* pages, WINDOW_HOOKS hooks)
    : m_nRunMode(runMode), m_strInputFile(inputFile), m_pPages(pages), m_hooks(std::move(hooks))
{
}

void CPluginSession::Tell(const wchar_t* key)
{
    // Calling an empty std::function throws, so each hook is tested before use.
    if (m_hooks.ask)
        m_hooks.ask(key, kInformationIcon, kOkButton);
}

void CPluginSession::Start()
{
    if (m_nRunMode < kEditMode || m_nRunMode > kInOutMode)
        return;
    // Has to come before any load, because a successful load deletes the file.
    if (!m_pPages || !m_pPages->HasPage(m_nRunMode)) {
        g_App.WriteLog(wxString::Format("Plug-in mode %d has no page in this build", m_nRunMode));
        Tell(L"pluginnopage");
        if (m_hooks.close)
            m_hooks.close();
        return;
    }
    if (m_nRunMode == kEditMode)
        OnEditPlugin();
    else
        OnMaskPlugin();
}

bool CPluginSession::LoadPluginTemp(CQuorinImage16* image)
{
    int channels = 0;
    wxString why;
    if (!CPluginExchange::Load(m_strInputFile, image, &channels, &why)) {
        g_App.WriteLog("Plug-in exchange file refused: " + why);
        return false;
    }
    // Decides where PluginMaskCallBack sends the cutout later. Edit mode never sets the flag, so
    // its result goes to the exchange file whatever the channel count.
    if (channels == 3 && (m_nRunMode == kChromaMode || m_nRunMode == kInOutMode))
        m_bPsd = true;
    return true;
}

void CPluginSession::OnEditPlugin()
{
    CQuorinImage16 image;
    if (!LoadPluginTemp(&image)) {
        Tell(L"unexpect");
        return;
    }
    // The document and the image are locals, so the page cannot keep pointers to them after the
    // call returns.
    COVDoc document;
    CStringTab& table = g_App.m_StringTab;
    const wxString name = wxString(table.HaveString(L"pluginLayer") ? table.Str(L"pluginLayer") : L"").Left(kLayerNameChars);
    if (!document.AddImageLayer(&image, name.wc_str(), 0) ||
        !m_pPages->DevelopPluginDocument(m_strInputFile, &document,
                                         [this](const CQuorinImage16* result) { return SaveResultToPlugin(result); }))
        Tell(L"unexpect");
    else
        LogOpened();
}

void CPluginSession::LogOpened()
{
    g_App.WriteLog(wxString::Format("Plug-in mode %d page opened", m_nRunMode));
}

void CPluginSession::OnMaskPlugin()
{
    CQuorinImage16 image;
    if (!LoadPluginTemp(&image)) {
        Tell(L"unexpect");
        return;
    }
    // The second argument is 0 for chroma key and 1 for inside/outside.
    if (!m_pPages->MaskImage(&image, m_nRunMode - kChromaMode,
                             [this](const CQuorinImage16* result) { return PluginMaskCallBack(result); }))
        Tell(L"unexpect");
    else
        LogOpened();
}

bool CPluginSession::PluginMaskCallBack(const CQuorinImage16* result)
{
    if (m_hooks.raise)
        m_hooks.raise();
    // The scan stops at the first alpha other than 65535, so one slightly transparent pixel is
    // enough. A null or empty result leaves the flag false and closes the window with nothing
    // written.
    bool transparent = false;
    if (result && result->GetBuffer()) {
        const CPixel16* p = result->GetBuffer();
        for (uint32_t i = 0; i < result->m_nTotalPixel && !transparent; ++i)
            transparent = p[i].a != 65535;
    }
    if (!transparent) {
        if (m_hooks.close)
            m_hooks.close();
        return true;
    }
    return m_bPsd ? SaveResultToPSD(result) : SaveResultToPlugin(result);
}

bool CPluginSession::SaveResultToPlugin(const CQuorinImage16* image)
{
    wxString why;
    if (!CPluginExchange::Save(m_strInputFile, image, &why)) {
        g_App.WriteLog("Plug-in result not written: " + why);
        Tell(L"unexpect");
        return false;
    }
    // Reached only after a successful save; a failure returns earlier and leaves the window open.
    if (m_hooks.close)
        m_hooks.close();
    return true;
}

bool CPluginSession::SaveResultToPSD(const CQuorinImage16* image)
{
    CPSDLayerSave psd;
    // The suffix is added to the full name, so "a.tmp" gives "a.tmp.24bit.psd"; the exchange file
    // itself is not written on this route.
    if (!psd.Save((m_strInputFile + kPsdSuffix).wc_str(), image)) {
        g_App.WriteLog("Plug-in PSD result not written");
        Tell(L"unexpect");
        return false;
    }
    if (m_hooks.close)
        m_hooks.close();
    return true;
}
