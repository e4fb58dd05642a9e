/*
 * Sharpens the layer by a radius, an amount and a response curve, set by hand or through a preset
 * menu. Slider, curve and unit changes end in Preview, and OnPreview passes the run the record
 * built by FillRecord. The curve box holds the edited points; FillRecord copies its table into
 * m_table, which both the run and the stored step read. OnInitDialog builds the curve before the
 * first Preview, so that there is a table to copy. OK keeps the result first and then packs
 * m_table into the step.
 */
#include "SharpenDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "AdjustControls.h"
#include "CurveFactory.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"

namespace {

constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;

struct CURVE_POINT {
    int x, y;
};
// Both curves need four points, because PrepareCurve counts with the size of kStandardCurve for
// either one. The points of the texture curve are back at 0 from 2000 on, where the standard curve
// is still rising.
constexpr CURVE_POINT kStandardCurve[] = {{0, 0}, {8000, 16000}, {32767, 16000}, {65535, 0}};
constexpr CURVE_POINT kTextureCurve[] = {{0, 0}, {500, 2000}, {2000, 0}, {65535, 0}};

// The radius is in the unit that pixels selects: 0.5 is half a pixel, while 25 with pixels false
// is the slider's 25 %.
struct PRESET {
    unsigned id;
    const char* key;
    bool pixels;
    double radius;
    int amount;
    int curve;
};
constexpr PRESET kPresets[] = {
    {CSharpenDlg::kPresetPixel, "dlgspSharpenPixel", true, 0.5, 50, CSharpenDlg::kCurveStandard},
    {CSharpenDlg::kPresetCCD, "dlgspSharpenCCD", true, 1, 40, CSharpenDlg::kCurveStandard},
    {CSharpenDlg::kPresetContrast, "dlgspSharenContrast", false, 25, 5, CSharpenDlg::kCurveStandard},
    {CSharpenDlg::kPresetTexture, "dlgspSharpenTexture", true, 0.5, 50, CSharpenDlg::kCurveTexture},
};

} // namespace

CSharpenDlg::CSharpenDlg() : m_table(CCurveBox::kTableSize, 0)
{
    m_param.nSize = sizeof(SHARPEN_PARAM);
    m_param.dRadius = 0.5;
    m_param.nAmount = 50;
}

bool CSharpenDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_radius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_amount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    m_unit = dynamic_cast<CSButton*>(GetDlgItem(kUnitButton));
    m_preset = dynamic_cast<CSButton*>(GetDlgItem(kPresetButton));
    CMessageSprite* area = GetDlgItem(kCurveArea);
    if (!m_radius || !m_amount || !m_unit || !m_preset || !area)
        return false;
    m_amount->SetRange(0, 100, 50, 1, nullptr);
    m_unit->m_bDropDown = true;
    m_preset->m_bDropDown = true;
    const wxRect box = area->m_rect;
    area->ShowSprite(false);
    if (!m_curve.Create(this, nullptr, kCurveId, box, kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_curve);
    }
    PrepareCurve(kCurveStandard);
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    UpdateInterface();
    Preview();
    // The local-contrast preset as soon as the dialog runs.
    if (m_bStartContrast)
        PostMessage(SMES_MENU_COMMAND, kPresetContrast, 0);
    return true;
}

// The points are replaced under the curve box's mutex, so no other holder of it sees a half-filled
// list. The block ends before UpdateCurve, which is called with the lock released.
void CSharpenDlg::PrepareCurve(int preset)
{
    {
        wxMutexLocker lock(m_curve.m_mutex);
        const bool known = preset >= 0 && preset <= kCurveTexture;
        if (known) {
            m_curve.m_points.clear();
            const CURVE_POINT* points = preset == kCurveTexture ? kTextureCurve : kStandardCurve;
            for (size_t i = 0; i < std::size(kStandardCurve); ++i) {
                CCurveBox::_CTRL_POINT_ p;
                p.x = points[i].x;
                p.y = points[i].y;
                p.kind = i == 0 || i + 1 == std::size(kStandardCurve) ? CCurveBox::kPointEnd : CCurveBox::kPointFree;
                m_curve.m_points.push_back(p);
            }
        }
    }
    m_curve.UpdateCurve(true);
}

void CSharpenDlg::UpdateInterface()
{
    auto& text = g_App.m_StringTab;
    if (m_unit)
        m_unit->SetText(text.Str(m_bPixels ? "dlginpixel" : "dlginpercent"));
    // A change of unit lands on that unit's default radius.
    if (m_radius) {
        // At a scale of 10 the slider counts tenths: 1 to 320 stands for 0.1 to 32 pixels, and the
        // default 5 for 0.5. The percent range has a scale of 1.
        if (m_bPixels)
            m_radius->SetRange(1, 320, 5, 10, L"");
        else
            m_radius->SetRange(1, 60, 1, 1, L"%");
        m_radius->UpdateNumberBmp();
        m_radius->SetRedrawFlag();
    }
}

// Gives the radius in pixels. Value 5 at scale 10 gives 0.5; value 25 in percent mode on a 3000 x
// 2000 layer gives 25 * 2000 / 300, about 166.7. Without a layer FillRecord passes sides of 0, so
// percent mode yields 0, which is replaced by 0.1 to keep a zero radius out of the record.
double CSharpenDlg::RadiusFor(bool pixels, int value, int scale, int width, int height)
{
    const double radius =
        pixels ? double(value) / std::max(1, scale) : double(value) * std::min(width, height) / 300.0;
    return radius == 0 ? 0.1 : radius;
}

void* CSharpenDlg::FillRecord()
{
    m_param.nSize = sizeof(SHARPEN_PARAM);
    if (m_radius) {
        const CQuorinImage16* layer = GetDestination();
        const int w = layer ? int(layer->m_nWidth) : 0, h = layer ? int(layer->m_nHeight) : 0;
        m_param.dRadius = RadiusFor(m_bPixels, m_radius->GetValue(), m_radius->GetScale(), w, h);
    }
    m_param.nAmount = SliderInt(m_amount, m_param.nAmount);
    // Without a table in the curve box the last copy stays in use. m_table keeps the size given in
    // the constructor, so copying never moves the address handed out in pCurve.
    if (m_curve.GetCurve()) {
        wxMutexLocker lock(m_curve.m_mutex);
        std::copy_n(m_curve.GetCurve(), CCurveBox::kTableSize, m_table.begin());
    }
    m_param.pCurve = m_table.data();
    return &m_param;
}

void CSharpenDlg::OnPreview() { RunPreview(&m_algorithm, FillRecord()); }

void CSharpenDlg::OnPreset()
{
    if (!m_preset || !m_pTopWnd)
        return;
    m_menu.Free(false);
    for (const PRESET& p : kPresets)
        m_menu.AddMenuItemI(nullptr, p.id, g_App.m_StringTab.Str(p.key), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    const wxRect r = m_preset->m_rect;
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}

// An unknown id changes nothing. The unit must be set before UpdateInterface, which picks the
// slider range by it, and the radius after it, because SetRange puts the slider back on the
// default.
void CSharpenDlg::ChoosePreset(unsigned id)
{
    const PRESET* preset = nullptr;
    for (const PRESET& p : kPresets)
        if (p.id == id)
            preset = &p;
    if (!preset)
        return;
    m_bPixels = preset->pixels;
    PrepareCurve(preset->curve);
    UpdateInterface();
    // Each posts its change; the requests collapse into one run and one
    // waiting.
    if (m_radius)
        m_radius->SetValue(preset->radius, true);
    if (m_amount)
        m_amount->SetValue(preset->amount, true);
    Preview();
}

bool CSharpenDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
    case SMES_CURVE_EDITED:
        Preview();
        break;
    case SMES_BUTTON:
        if (mes->wparam == kUnitButton) {
            m_bPixels = !m_bPixels;
            UpdateInterface();
            Preview();
        } else if (mes->wparam == kPresetButton) {
            OnPreset();
        }
        break;
    case SMES_MENU_COMMAND:
        ChoosePreset(unsigned(mes->wparam));
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CSharpenDlg::OnApply()
{
    if (KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

void CSharpenDlg::ResetParameters() { ChoosePreset(kPresetPixel); }

// Packs m_table and not the live curve, so the step describes the table of the last FillRecord.
// The size is 40 + 132 * 2 = 304 bytes.
std::vector<uint8_t> CSharpenDlg::StoredRecord() const
{
    std::vector<uint8_t> out(kStoredSize);
    StoreParamRecord(m_param, out.data());
    uint16_t packed[kPackedKnots];
    CCurveFactory().CompressCurve(m_table.data(), packed);
    std::memcpy(out.data() + sizeof(SHARPEN_PARAM), packed, sizeof packed);
    return out;
}

bool CSharpenDlg::OnOK()
{
    // The step must describe what the layer holds.
    if (!KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); }))
        return false;
    const std::vector<uint8_t> record = StoredRecord();
    return CloseWithStep(L"hisAdvSharpen", kStepId, record.data(), static_cast<unsigned short>(record.size()));
}

void CSharpenDlg::Free(bool all)
{
    m_menu.Free(true);
    CFilterDialog::Free(all);
}
