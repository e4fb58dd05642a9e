/*
 * Builds the controls of the chroma-key panel and turns their messages into work for the owning
 * page. The owner must be set before OnCreate, because the controls take their starting values
 * from its record and the picker is added to its tools. Buttons start a run, call the batch dialog
 * or switch the picker, while a moved slider or an edited curve only lets the page enable the
 * apply button again. For a batch, the page's record and the curve are packed into a one-step
 * scheme.
 */
#include "BlueMaskParamPage.h"

#include "BasicImageResource.h"
#include "BatchChromakey.h"
#include "BlueMaskPage.h"
#include "MaskLevelCurve.h"
#include "QuorinApplication.h"
#include "QuorinImageList.h"
#include "QuorinMemory.h"

namespace {
constexpr int kChildZ = 2;
constexpr int kApplyTextSize = 22;
const CPixel8 kSeparatorColour{0x80, 0x80, 0x80, 0xFF};

// The labels above the range, the sliders and the curve.
struct LABEL {
    // Pointers to members let one loop in CreateControls build the controls from tables.
    CSStaticText CBlueMaskParamPage::*label;
    int x, y, width, height;
    const char* text;
};

// The sliders: range, scale, unit and the record byte they start from.
struct SLIDER {
    CSliderSprite CBlueMaskParamPage::*slider;
    unsigned id;
    int x, y, width, height;
    int maximum;
    const char* unit;
    uint8_t CHROMAKEY_PARAM::*value;
};
} // namespace

CBlueMaskParamPage::CBlueMaskParamPage(const wchar_t* title) : CSTabPage(title)
{
    // The picker gets the address, not the value, so the mode saved later at a click on its button
    // is the one it finds there.
    m_picker.SetRestoreMode(&m_nSavedMode);
    CMaskLevelCurve::SetIdentity(m_curve);
}

bool CBlueMaskParamPage::OnCreate()
{
    if (!CSTabPage::OnCreate() || !m_pOwner)
        return false;
    return CreateControls();
}

// Stops at the first control that cannot be made. A control joins m_children only after its own
// Create succeeded, and the entries point to members of this panel.
bool CBlueMaskParamPage::CreateControls()
{
    // The icon cells: the history strip, then the inside/outside strip.
    CQuorinImageList icons;
    // The second strip's cells follow the first's in one list. kApplyIcon is the highest index
    // used here, so this one size test covers kBatchIcon as well.
    if (!icons.Create(CBasicImageResource::GetSkinPath("history.png").wc_str(), kHistoryCell) ||
        !icons.Add(CBasicImageResource::GetSkinPath("inouttool.png").wc_str(), kToolCell) ||
        icons.m_images.size() <= size_t(kApplyIcon))
        return false;
    const CHROMAKEY_PARAM& record = m_pOwner->GetParam();
    const auto text = [](const char* key) { return g_App.m_StringTab.Str(key); };
    const auto add = [this](CSprite* child) {
        m_children.push_back(child);
        return true;
    };

    if (!m_btnPicker.Create(this, nullptr, kPickerID, wxRect(5, 10, 40, 40), kChildZ, nullptr, L"picker.png", false))
        return false;
    sscpy(m_btnPicker.m_szTip, CSButton::kTipCapacity, text("backgroundpicker"));
    add(&m_btnPicker);
    if (!m_picker.Create(kPickerID, nullptr, text("backgroundpicker")))
        return false;
    m_picker.BindButton(&m_btnPicker, CMaskTool::kButton);
    m_pOwner->AddTool(&m_picker);

    if (!m_sensitivityLabel.Create(this, nullptr, kLabelID, wxRect(60, 8, 175, 16), kChildZ, text("maskSensitive"), 0,
                                   0))
        return false;
    add(&m_sensitivityLabel);
    // The range takes the mouse itself and stays grey until a colourful
    // backdrop is picked.
    if (!m_range.Create(this, nullptr, kRangeID, wxRect(60, 27, 175, 25), kChildZ))
        return false;
    m_range.SetRedrawFlag();
    add(&m_range);

    const SLIDER sliders[] = {
        {&CBlueMaskParamPage::m_feather, kFeatherID, 30, 75, 205, 20, 8, "dlgpx", &CHROMAKEY_PARAM::nFeather},
        {&CBlueMaskParamPage::m_edge, kEdgeID, 30, 110, 205, 20, 8, "dlgpx", &CHROMAKEY_PARAM::nEdgeRefine},
        {&CBlueMaskParamPage::m_reflection, kReflectionID, 30, 145, 205, 20, 100, nullptr,
         &CHROMAKEY_PARAM::nReflection},
    };
    const LABEL labels[] = {
        {&CBlueMaskParamPage::m_featherLabel, 10, 60, 240, 15, "maskFeather"},
        {&CBlueMaskParamPage::m_edgeLabel, 10, 95, 240, 15, "maskEdgerefine"},
        {&CBlueMaskParamPage::m_reflectionLabel, 10, 130, 240, 15, "maskRemovereflection"},
    };
    // Labels and sliders are paired by position, so both tables need the same order and length.
    for (size_t i = 0; i < std::size(sliders); ++i) {
        const LABEL& l = labels[i];
        if (!(this->*l.label).Create(this, nullptr, kLabelID, wxRect(l.x, l.y, l.width, l.height), kChildZ,
                                     text(l.text), 0, 0))
            return false;
        add(&(this->*l.label));
        const SLIDER& s = sliders[i];
        CSliderSprite& slider = this->*s.slider;
        if (!slider.Create(this, nullptr, s.id, wxRect(s.x, s.y, s.width, s.height), kChildZ))
            return false;
        slider.SetRange(0, s.maximum, record.*s.value, 1, s.unit ? text(s.unit) : nullptr);
        add(&slider);
    }
    m_reflection.SetValue(record.nReflection, true);

    if (!m_levelLabel.Create(this, nullptr, kLabelID, wxRect(10, 165, 225, 15), kChildZ, text("maskMasklevel"), 0, 0))
        return false;
    add(&m_levelLabel);
    if (!m_curve.Create(this, nullptr, kCurveID, wxRect(35, 180, 151, 150), kChildZ))
        return false;
    CMaskLevelCurve::SetIdentity(m_curve);
    m_curve.UpdateHistogram();
    m_curve.UpdateCurve(true);
    add(&m_curve);

    if (!m_btnBatch.Create(this, nullptr, kBatchID, wxRect(200, 345, 30, 30), kChildZ, nullptr, nullptr, false))
        return false;
    sscpy(m_btnBatch.m_szTip, CSButton::kTipCapacity, text("batchChromakey"));
    m_btnBatch.SetIcon(icons.m_images[kBatchIcon]);
    // There is no result to hand over yet; the page enables this button after a good run.
    m_btnBatch.EnableButton(false);
    add(&m_btnBatch);
    m_btnApply.m_nTextSize = kApplyTextSize;
    if (!m_btnApply.Create(this, nullptr, kApplyID, wxRect(10, 340, 185, 40), kChildZ, text("maskinoutapply"), nullptr,
                           false))
        return false;
    m_btnApply.SetIcon(icons.m_images[kApplyIcon]);
    // Without a backdrop sample there is nothing to key on. EnableMatting turns the button on once
    // the page has one.
    m_btnApply.EnableButton(false);
    add(&m_btnApply);
    return true;
}

bool CBlueMaskParamPage::RenderBaseLayer(unsigned)
{
    // The line reaches row 52 and column 52, so the canvas must be at least 53 pixels each way.
    if (!m_bRedrawAll || !m_canvas.GetBuffer() || m_canvas.m_nWidth <= 52 || m_canvas.m_nHeight <= 52)
        return false;
    // The line between the picker and the hue range.
    for (unsigned y = 8; y <= 52; ++y)
        m_canvas.GetRow(y)[52] = kSeparatorColour;
    UpdateRectangle(wxRect(), true);
    return true;
}

bool CBlueMaskParamPage::ProcessMessage(SpriteMesPtr mes)
{
    if (m_pOwner && mes->code == SMES_BUTTON) {
        switch (mes->wparam) {
        case kApplyID:
            // Both buttons go grey as the run is started. A changed control brings apply back, and
            // a good result brings batch back, so the batch command is not offered while the
            // result is being replaced.
            m_btnApply.EnableButton(false);
            m_btnBatch.EnableButton(false);
            m_pOwner->SelectTool(nullptr);
            m_pOwner->Preview();
            break;
        case kBatchID:
            OnBatchChromakey();
            m_pOwner->SelectTool(nullptr);
            break;
        case kPickerID: {
            // Read before SelectTool, since leaving the picker can itself change the view's mode.
            // If the view was in mode 1, the first click saves 1 and shows 0; on the second click
            // the picker is no longer the current tool, so the 0 does not overwrite the saved 1.
            const int mode = m_pOwner->m_view.GetShowMode();
            // The view shows the photo while the backdrop is picked; a second
            // click leaves the picker, which gives the saved mode back.
            if (m_pOwner->SelectTool(&m_picker) && m_pOwner->m_view.GetTool() == &m_picker) {
                m_nSavedMode = mode;
                m_pOwner->m_view.SetShowMode(0);
            }
            break;
        }
        default:
            break;
        }
    } else if (m_pOwner &&
               (mes->code == SMES_SLIDER || mes->code == SMES_CHECK || mes->code == SMES_CURVE_EDITED)) {
        // Moving a control does not start a run. EnableMatting leaves apply grey while the page
        // has no sample.
        m_pOwner->EnableMatting();
    }
    return CSTabPage::ProcessMessage(mes);
}

// The page calls this with the document's mutex locked, as the result's pixels are changed in
// place.
void CBlueMaskParamPage::UpdateCurve(CQuorinImage16* result) { CMaskLevelCurve::Apply(m_curve, m_thumb, result); }

// The slider and sample values are those of the last run, because the page fills its record only
// when a run starts. The curve is read from the control as it stands now.
std::shared_ptr<CAutoSchemeSteps> CBlueMaskParamPage::MakeBatchScheme() const
{
    if (!m_pOwner)
        return nullptr;
    auto scheme = std::make_shared<CAutoSchemeSteps>();
    scheme->SetName(g_App.m_StringTab.Str("batchChromakey"));
    scheme->SetPath(L"");
    scheme->m_bUnchanged = false;
    // A copy, so that the flag and the curve levels do not get into the page's own record.
    CHROMAKEY_PARAM record = m_pOwner->GetParam();
    record.nSchemeFlag = 1;
    const uint16_t* curve = m_curve.GetCurve();
    // The control's curve has 16-bit positions and levels, the record 256 entries of 8 bits.
    // Multiplying by 257 spreads 0 to 255 evenly over 0 to 65535: entry 128 reads position 32896,
    // and on a straight curve the level 32896 shifted by 8 gives 128 again.
    for (int i = 0; i < 256; ++i)
        record.rgCurve[i] = uint8_t(curve[i * 257] >> 8);
    // The step is passed as the raw bytes of the record, so whoever reads step kChromakeyStep must
    // use the same CHROMAKEY_PARAM layout.
    if (!scheme->AddStep(kChromakeyStep, &record, sizeof(record)))
        return nullptr;
    return scheme;
}

void CBlueMaskParamPage::OnBatchChromakey()
{
    std::shared_ptr<CAutoSchemeSteps> scheme = MakeBatchScheme();
    // A null scheme also covers a missing owner, which the lines below use without a test of their
    // own.
    if (!scheme || !m_pBatch)
        return;
    BATCH_FILE entry;
    sscpy(entry.szName, int(BATCH_FILE::kNameChars), g_App.m_StringTab.Str("CurrentPhoto"));
    sscpy(entry.szPath, int(BATCH_FILE::kPathChars), m_pOwner->m_Doc.m_szSrcPath);
    // The entry points to the page's working image rather than holding a copy, so the image must
    // stay alive for as long as the batch uses the entry.
    entry.pImage = &m_pOwner->m_Doc.m_Image;
    // The page's own result is saved as it is; added photos are keyed out.
    entry.bProcessed = true;
    m_pBatch->RunBatch(std::move(scheme), std::move(entry));
}
