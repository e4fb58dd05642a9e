/*
 * Builds the title picture of a tab page from its name and supplies the plain page's answers to a
 * switch. The name, optionally led by an icon file in brackets, is turned into one bitmap during
 * Create, and CSTabFrame takes its width for the title slot and blends it by its alpha. A title
 * that cannot be built makes Create fail.
 */
#include "STabPage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

namespace {
const std::wstring kIconPrefix = L"icon:[";
} // namespace

CSTabPage::CSTabPage(const wchar_t* name)
{
    m_nClassID |= SPRITE_PAGE_BUTTON;
    SetName(name);
}

// Null counts as an empty name, for which CreateTitleBmp fails. The title picture is not rebuilt
// here.
void CSTabPage::SetName(const wchar_t* name) { sscpy(m_szName, kNameCapacity, name ? name : L""); }

bool CSTabPage::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z)
{
    return CSprite::Create(parent, window, id, rect, z) && CreateTitleBmp();
}

void CSTabPage::AfterChangeToCurPage()
{
    if (g_pMainWindow)
        g_pMainWindow->ClearMenuBar();
}

void CSTabPage::SaveMemory() {}

// A plain page has nothing to take back; a false here would make SetCurPage give up the switch.
bool CSTabPage::RecoverMemory() { return true; }

void CSTabPage::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        m_titleBmp.Free();
    }
    CSprite::Free(all);
}

bool CSTabPage::CreateTitleBmp()
{
    const std::wstring name(m_szName);
    std::wstring text = name;
    CQuorinImage8 icon;
    if (name.compare(0, kIconPrefix.size(), kIconPrefix) == 0) {
        // For "icon:[a.png]Home" the bracket is found at 11, so the file is the 5 characters from
        // 6 on and the text is "Home".
        const size_t close = name.find(L']', kIconPrefix.size());
        if (close == std::wstring::npos)
            return false;
        const wxString file(name.substr(kIconPrefix.size(), close - kIconPrefix.size()));
        if (!CBasicImageResource::LoadSkinImage(file, icon))
            return false;
        text = name.substr(close + 1);
    }
    const int iw = int(icon.m_nWidth), ih = int(icon.m_nHeight);
    CQuorinImage8 label;
    if (!text.empty()) {
        const int limit = std::max(kTitleMaxWidth - iw, 1);
        if (!g_App.m_ImageResource.StringToBitmap(text.c_str(), &label, nullptr, kTitleFontSize, limit))
            return false;
    }
    const bool hasIcon = icon.GetBuffer() != nullptr;
    const bool hasText = label.GetBuffer() != nullptr;
    if (!hasIcon && !hasText)
        return false;
    const int tw = int(label.m_nWidth), th = int(label.m_nHeight);
    const int textX = hasIcon && hasText ? iw + kIconGap : hasIcon ? iw : 0;
    const int W = textX + tw, H = std::max(ih, th);
    CQuorinImage8 title;
    if (!title.Create(unsigned(W), unsigned(H)))
        return false;
    std::memset(title.GetBuffer(), 0, title.m_nbyteSize);
    // Both parts are centred on the title's height.
    for (int y = 0; y < ih; ++y)
        std::memcpy(title.GetRow(unsigned((H - ih) / 2 + y)), icon.GetRow(unsigned(y)), size_t(iw) * sizeof(CPixel8));
    const CPixel8 colour = g_App.m_Skin.GetColor(0);
    for (int y = 0; y < th; ++y) {
        const CPixel8* s = label.GetRow(unsigned(y));
        CPixel8* d = title.GetRow(unsigned((H - th) / 2 + y)) + textX;
        // The label's red channel serves as alpha, so the skin colour shows through the letter
        // shapes when the strip blends the title.
        for (int x = 0; x < tw; ++x)
            d[x] = CPixel8{colour.b, colour.g, colour.r, s[x].r};
    }
    wxMutexLocker lock(m_mutex);
    return m_titleBmp.DuplicateFrom(&title);
}
