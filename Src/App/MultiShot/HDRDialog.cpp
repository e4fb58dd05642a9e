/*
 * Merges two or three differently exposed photos into one picture, with sliders steering the
 * result. AddPhoto collects the photos, and OnInitDialog sorts them from dark to bright, turns one
 * into the dialog's document and connects the sliders. Each slider message goes through m_sliders,
 * which holds the real values, and leads to OnPreview, which hands the previews and parameters to
 * the algorithm thread. OpenResult passes the document on to the workspace. No photo may be added
 * after OnInitDialog, because m_pBase points into m_items.
 */
#include "HDRDialog.h"

#include <algorithm>
#include <cwchar>

#include "AlgorithmThread.h"
#include "EditWorkspace.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "MultiShotMerge.h"
#include "SliderSprite.h"

CHDRDialog::CHDRDialog()
{
    // The merge makes a new document; the current page keeps no step of it.
    m_bRecordHistory = false;
}

CHDRDialog::~CHDRDialog() = default;

bool CHDRDialog::AddPhoto(const wchar_t* path, const wchar_t* name, unsigned char grey, const SHAKE_MAP& map)
{
    if (!path)
        return false;
    PHOTO_ITEM item;
    // At most length - 1 characters are copied, which keeps the last cell for the terminator;
    // longer paths and names are cut.
    std::wcsncpy(item.szPath, path, kPathLength - 1);
    if (name)
        std::wcsncpy(item.szName, name, kNameLength - 1);
    item.nGrey = grey;
    item.map = map;
    item.pPreview = std::make_unique<CQuorinImage8>();
    // Loaded before the item joins the list, so a photo that cannot be read leaves the list
    // unchanged.
    if (!CImageCodec::LoadImagePreview(item.szPath, item.pPreview.get()))
        return false;
    m_items.push_back(std::move(item));
    return true;
}

bool CHDRDialog::CreateDoc(const PHOTO_ITEM& item)
{
    // The document's layer is made from the 8-bit preview widened to 16 bits, not from the photo
    // file.
    CQuorinImage16 picture;
    if (!item.pPreview || !picture.From8Bit(item.pPreview.get(), 1))
        return false;
    COVDoc& doc = GetDoc();
    doc.Free();
    // The zeroed buffer and the limit of 31 keep the layer name terminated; a longer name is cut.
    wchar_t layerName[32] = {};
    std::wcsncpy(layerName, item.szName, 31);
    if (!doc.AddImageLayer(&picture, layerName, -1))
        return false;
    // The document carries the source photo's path until OpenResult gives it the merged one.
    std::wcsncpy(doc.m_szName, item.szPath, COVDoc::kNameLength - 1);
    doc.SetCurLayer(0);
    return true;
}

bool CHDRDialog::OnInitDialog()
{
    const size_t count = m_items.size();
    if (count != 2 && count != 3)
        return false;
    // Stable, so photos of equal grey keep the order in which they were added. Greys 180, 60 and
    // 120 become 60, 120, 180 with 120 as the base; of 180 and 60, the base is 60.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const PHOTO_ITEM& a, const PHOTO_ITEM& b) { return a.nGrey < b.nGrey; });
    // The base: the darker of two, the middle of three; it also steers the
    // weights.
    m_pBase = &m_items[1];
    if (count == 2)
        m_pBase = &m_items[0];
    // The document is filled first, so that the base class finds it in place when it initialises.
    if (!CreateDoc(*m_pBase) || !CFilterDialog::OnInitDialog())
        return false;
    m_sliders = CHDRSliders(int(count));
    m_pShadow = dynamic_cast<CSliderSprite*>(GetDlgItem(kShadowId));
    m_pHigh = dynamic_cast<CSliderSprite*>(GetDlgItem(kHighId));
    m_pMid = dynamic_cast<CSliderSprite*>(GetDlgItem(kMidId));
    m_pEnhance = dynamic_cast<CSliderSprite*>(GetDlgItem(kEnhanceId));
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusId));
    // The cast gives null for a missing control as well as for one of another type, and either
    // stops the dialog from opening.
    if (!m_pShadow || !m_pHigh || !m_pMid || !m_pEnhance || !m_pRadius)
        return false;
    m_pShadow->SetRange(0, 100, m_sliders.Shadow(), 1, nullptr);
    m_pHigh->SetRange(0, 100, m_sliders.High(), 1, nullptr);
    m_pMid->SetRange(0, 100, m_sliders.Mid(), 1, nullptr);
    m_pEnhance->SetRange(0, 100, m_sliders.Enhance(), 1, nullptr);
    m_pRadius->SetRange(0, 128, m_sliders.Radius(), 1, nullptr);
    m_pMid->m_bEnabled = m_sliders.IsMidEnabled();
    ShowSliders();
    Preview();
    return true;
}

void CHDRDialog::ShowSliders()
{
    // One pointer stands for all five: a successful OnInitDialog has set them all, and Free clears
    // them together.
    if (!m_pShadow)
        return;
    m_pShadow->SetValue(m_sliders.Shadow(), false);
    m_pHigh->SetValue(m_sliders.High(), false);
    m_pMid->SetValue(m_sliders.Mid(), false);
    m_pEnhance->SetValue(m_sliders.Enhance(), false);
    m_pRadius->SetValue(m_sliders.Radius(), false);
}

bool CHDRDialog::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER && mes->sender && m_pShadow) {
        auto* slider = dynamic_cast<CSliderSprite*>(mes->sender);
        const int value = slider ? slider->GetValue() : 0;
        if (slider == m_pShadow)
            m_sliders.SetShadow(value);
        else if (slider == m_pHigh)
            m_sliders.SetHigh(value);
        else if (slider == m_pMid)
            m_sliders.SetMid(value);
        else if (slider == m_pEnhance)
            m_sliders.SetEnhance(value);
        else if (slider == m_pRadius)
            m_sliders.SetRadius(value);
        if (slider) {
            // All five are written back from m_sliders, so a setter that also adjusts another
            // value shows at once.
            ShowSliders();
            Preview();
        }
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CHDRDialog::OnPreview()
{
    if (!g_AThread || m_items.size() < 2 || !m_sliders.FillParam(&m_param))
        return;
    const bool three = m_items.size() == 3;
    const PHOTO_ITEM& dark = m_items.front();
    const PHOTO_ITEM& bright = m_items.back();
    m_param.nCount = int32_t(m_items.size());
    m_param.rgPhoto[0] = dark.pPreview.get();
    // Two photos fill the outer slots, dark in 0 and bright in 2; the middle slot is then null
    // with a default map. The slots hold plain pointers into the items, valid only until Free
    // releases the previews.
    m_param.rgPhoto[1] = three ? m_items[1].pPreview.get() : nullptr;
    m_param.rgPhoto[2] = bright.pPreview.get();
    m_param.pGuide = m_items[1].pPreview.get();
    m_param.rgMap[0] = dark.map;
    m_param.rgMap[1] = three ? m_items[1].map : SHAKE_MAP();
    m_param.rgMap[2] = bright.map;
    g_AThread->DoAlgorithm(&m_merge, GetSource(), GetDestination(), &m_param, 0);
}

bool CHDRDialog::OpenResult(IEditWorkspace* workspace, const wxString& mergeText)
{
    // m_pBase is set by OnInitDialog, so without it there is no result to open.
    if (!workspace || !m_pBase)
        return false;
    const wxString path = CMultiShotMerge::MergedPath(m_pBase->szPath, mergeText);
    // The document is renamed before the hand-over so that its name agrees with the path given to
    // the workspace, up to the length limit.
    std::wcsncpy(GetDoc().m_szName, path.wc_str(), COVDoc::kNameLength - 1);
    return workspace->DevelopDocument(path, GetDoc());
}

void CHDRDialog::Free(bool all)
{
    // Cleared first, after which ShowSliders and slider messages do nothing. The items themselves
    // stay, so m_pBase and its path remain valid; only the previews go.
    m_pShadow = m_pHigh = m_pMid = m_pEnhance = m_pRadius = nullptr;
    for (PHOTO_ITEM& item : m_items)
        item.pPreview.reset();
    CFilterDialog::Free(all);
}
