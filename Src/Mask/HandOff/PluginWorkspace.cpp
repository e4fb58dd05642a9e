#include "PluginWorkspace.h"

#include "EditPageWorkspace.h"
#include "MaskHandOff.h"
#include "OrvaneDlg.h"

namespace {
constexpr int kEditMode = 1;
constexpr int kInOutMode = 3;
// The extraction kind of the inside/outside mode.
constexpr int kInOutKind = 1;
} // namespace

CPluginWorkspace::CPluginWorkspace(CEditPageWorkspace& edit) : m_edit(edit) {}

CPluginWorkspace::~CPluginWorkspace() = default;

bool CPluginWorkspace::HasPage(int runMode) const { return runMode == kEditMode || runMode == kInOutMode; }

bool CPluginWorkspace::DevelopPluginDocument(const wxString& path, const COVDoc* document, Finish apply)
{
    return document && m_edit.DevelopPluginDocument(path, *document, std::move(apply));
}

bool CPluginWorkspace::MaskImage(const CQuorinImage16* image, int kind, Finish finish)
{
    COrvaneDlg* window = m_edit.GetWindow();
    if (kind != kInOutKind || !window || !image)
        return false;
    if (!m_pHandOff) {
        m_pHandOff = std::make_unique<CMaskHandOff>(&window->m_TabFrame);
        // The plug-in session tells the user itself.
        m_pHandOff->m_say = [](const char*) {};
    }
    // The page's picture carries the object's alpha once the matting ran;
    // a cancelled page hands back nothing.
    return m_pHandOff->MaskImage(
        image, CMaskHandOff::kInOut,
        [finish](CMaskPage* page) { return finish(page ? &page->m_Doc.m_Image : nullptr); }, nullptr);
}
