#include "PluginWorkspace.h"

#include "EditPageWorkspace.h"
#include "MaskHandOff.h"
#include "OrvaneDlg.h"

namespace {
constexpr int kEditMode = 1;
constexpr int kChromaMode = 2;
constexpr int kInOutMode = 3;
} // namespace

CPluginWorkspace::CPluginWorkspace(CEditPageWorkspace& edit) : m_edit(edit) {}

CPluginWorkspace::~CPluginWorkspace() = default;

bool CPluginWorkspace::HasPage(int runMode) const
{
    return runMode == kEditMode || runMode == kChromaMode || runMode == kInOutMode;
}

bool CPluginWorkspace::DevelopPluginDocument(const wxString& path, const COVDoc* document, Finish apply)
{
    return document && m_edit.DevelopPluginDocument(path, *document, std::move(apply));
}

bool CPluginWorkspace::MaskImage(const CQuorinImage16* image, int kind, Finish finish)
{
    // The plug-in's kinds are the extraction kinds of the two masking modes.
    COrvaneDlg* window = m_edit.GetWindow();
    if ((kind != CMaskHandOff::kChromaKey && kind != CMaskHandOff::kInOut) || !window || !image)
        return false;
    if (!m_pHandOff) {
        m_pHandOff = std::make_unique<CMaskHandOff>(&window->m_TabFrame);
        // The plug-in session tells the user itself.
        m_pHandOff->m_say = [](const char*) {};
    }
    // The page's picture carries the object's alpha once the matting ran;
    // a cancelled page hands back nothing.
    return m_pHandOff->MaskImage(
        image, kind,
        [finish](CMaskPage* page) { return finish(page ? &page->m_Doc.m_Image : nullptr); }, nullptr);
}
