/*
 * Turns a command number into one modal dialog run. Open looks the number up in a constant table
 * and calls the function stored there with the page and the asker. Plain entries create a dialog
 * on the stack from a named layout and run it; the others first check the document, hand it over
 * or choose a mode. Handles uses the same lookup, so the two cannot disagree about which commands
 * belong here.
 */
#include "EffectDialogs.h"

#include <iterator>

#include "AddNoiseDialog.h"
#include "AdvBlurDlg.h"
#include "AntiShakeBlurDlg.h"
#include "BarrelDistortDlg.h"
#include "BrightnessContrastDlg.h"
#include "CavasSizeDlg.h"
#include "ColorAdjDlg.h"
#include "ColorEnhanceDlg.h"
#include "ColorMixerDlg.h"
#include "ContentResizeDlg.h"
#include "CurveDlg.h"
#include "DeblurDlg.h"
#include "DefogDlg.h"
#include "DescreenDlg.h"
#include "DiffuseDlg.h"
#include "EditPage.h"
#include "EnhanceDynamicDlg.h"
#include "FilmFilter.h"
#include "FreeRotateDlg.h"
#include "GradientDlg.h"
#include "HSBCurveDlg.h"
#include "ImageSizeDlg.h"
#include "InstantFilterDlg.h"
#include "LensBlurDlg.h"
#include "NRDlg.h"
#include "PurpleFringeDlg.h"
#include "SMessageDlg.h"
#include "SharpenDlg.h"
#include "SketchDlg.h"
#include "SkinCleanDlg.h"
#include "SpotMeteringDlg.h"
#include "StarlightDlg.h"
#include "ThresholdDlg.h"
#include "ToneMakerDlg.h"
#include "VisualDlg.h"
#include "WBDlg.h"

namespace {

using Asker = CEffectDialogs::Asker;

// Creates the dialog from its layout and runs it.
template <class Dialog>
void Run(const char* layout)
{
    // The dialog lives only for this call. When the layout cannot be created nothing is run and no
    // message is shown here, and the caller is not told.
    Dialog dlg;
    if (dlg.Create(layout, wxRect()))
        dlg.DoModal();
}

// The turning dialogs work on one layer and drop every selection.
template <class Dialog>
void RunOnOneLayer(CSEditPage& page, const Asker& ask)
{
    COVDoc& doc = page.m_doc;
    // The layer count is tested first, so a document of several layers is refused without the
    // question about its selections. That question comes only when a channel buffer or a selection
    // mask exists.
    if (doc.m_rgpLayers.size() >= 2) {
        ask(L"freecropnolayer", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    }
    // Only a plain Yes goes on: a box that could not be shown is no
    // agreement.
    if ((doc.m_Channel.GetBuffer() || !doc.m_rgpSelMasks.empty())
        && ask(L"freecropwarning", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES)
        return;
    // Both turning dialogs share this one layout; the template argument alone decides whether the
    // picture is rotated or barrel-corrected.
    Run<Dialog>("IDD_DLG_FREE_ROTATE");
}

void RunCanvasSize(CSEditPage& page)
{
    CCavasSizeDlg dlg;
    if (!dlg.Create("IDD_DLG_CAVAS", wxRect()))
        return;
    // The dialog gets the current canvas size and borrowed pointers to the page's document and
    // history after Create and before DoModal, so they are in place when the modal run begins. The
    // page must outlive that run.
    dlg.m_nWidth = page.m_doc.m_sizeCavas.x;
    dlg.m_nHeight = page.m_doc.m_sizeCavas.y;
    dlg.m_pDoc = &page.m_doc;
    dlg.m_pHistory = &page.m_history;
    dlg.DoModal();
}

// The variations open in exposure (0) or colour (1) mode.
void RunVisual(int mode)
{
    CVisualDlg dlg;
    // The mode is set before Create, so it is already known while the layout is being built.
    dlg.SetMode(mode);
    if (dlg.Create("IDD_DLG_OKCANCEL", wxRect()))
        dlg.DoModal();
}

struct EFFECT_COMMAND {
    unsigned id;
    // A plain function pointer is enough because the lambdas in the table capture nothing; what
    // they need comes in as arguments.
    void (*open)(CSEditPage& page, const Asker& ask);
};

// Order carries no meaning as long as the ids stay unique, since the first match wins. Layout
// names may repeat: 11003 and 12003 both use "IDD_DLG_CLICK" with different classes, so an entry
// is identified by its id and class, not by its layout.
constexpr EFFECT_COMMAND kCommands[] = {
    {10004, [](CSEditPage& page, const Asker& ask) { RunOnOneLayer<CFreeRotateDlg>(page, ask); }},
    {10007, [](CSEditPage& page, const Asker& ask) { RunOnOneLayer<CBarrelDistortDlg>(page, ask); }},
    {10009, [](CSEditPage&, const Asker&) { Run<CImageSizeDlg>("IDD_DLG_IMAGESIZE"); }},
    {10010, [](CSEditPage& page, const Asker&) { RunCanvasSize(page); }},
    {10011, [](CSEditPage&, const Asker&) { Run<CContentResizeDlg>("IDD_DLG_CAR"); }},
    {11000, [](CSEditPage&, const Asker&) { RunVisual(CVisualDlg::kExposureMode); }},
    {11005, [](CSEditPage&, const Asker&) { Run<CCurveDlg>("IDD_DLG_CURVE"); }},
    {12002, [](CSEditPage&, const Asker&) { RunVisual(CVisualDlg::kColourMode); }},
    {12004, [](CSEditPage&, const Asker&) { Run<CHSBCurveDlg>("IDD_DLG_HSBCURVE"); }},
    {12007, [](CSEditPage&, const Asker&) { Run<CToneMakerDlg>("IDD_DLG_TONEMAKER"); }},
    {13012, [](CSEditPage&, const Asker&) { Run<CGradientDlg>("IDD_DLG_GRADIENT"); }},
    {13008, [](CSEditPage&, const Asker&) { Run<CAdvBlurDlg>("IDD_DLG_BLUR"); }},
    {13010, [](CSEditPage&, const Asker&) { Run<CDiffuseDlg>("IDD_DLG_DIFFUSE"); }},
    {13011, [](CSEditPage&, const Asker&) { Run<CStarlightDlg>("IDD_DLG_STARLIGHT"); }},
    {13001, [](CSEditPage&, const Asker&) { Run<CNRDlg>("IDD_DLG_NR"); }},
    {13002, [](CSEditPage&, const Asker&) { Run<CSkinCleanDlg>("IDD_DLG_SKIN"); }},
    {13031, [](CSEditPage&, const Asker&) { Run<CAddNoiseDialog>("IDD_DLG_ADDNOICE"); }},
    {13009, [](CSEditPage&, const Asker&) { Run<CLensBlurDlg>("IDD_DLG_LENBLUR"); }},
    {13013, [](CSEditPage&, const Asker&) { Run<CInstantFilterDlg>("IDD_DLG_INSTANT_FILTER"); }},
    {13020, [](CSEditPage&, const Asker&) { Run<CAntiShakeBlurDlg>("IDD_DLG_ANTISHAKEBLUR"); }},
    {13021, [](CSEditPage&, const Asker&) { Run<CDeblurDlg>("IDD_DLG_DEBLUR"); }},
    {13018, [](CSEditPage&, const Asker&) { Run<CDescreenDlg>("IDD_DLG_DESCREEN"); }},
    {13016, [](CSEditPage&, const Asker&) { Run<CDefogDlg>("IDD_DLG_DEFOG"); }},
    {13017, [](CSEditPage&, const Asker&) { Run<CPurpleFringeDlg>("IDD_DLG_PURPLE"); }},
    {13032, [](CSEditPage&, const Asker&) { Run<CSketchDlg>("IDD_DLG_SKETCH"); }},
    {11006, [](CSEditPage&, const Asker&) { Run<CThresholdDlg>("IDD_DLG_THRESHOLD"); }},
    {11007, [](CSEditPage&, const Asker&) { Run<CFilmFilter>("IDD_FILTER_FILM"); }},
    // The adjustment dialogs.
    {11003, [](CSEditPage&, const Asker&) { Run<CSpotMeteringDlg>("IDD_DLG_CLICK"); }},
    {11004, [](CSEditPage&, const Asker&) { Run<CBrightnessContrastDlg>("IDD_DLG_BRICON"); }},
    {11008, [](CSEditPage&, const Asker&) { Run<CEnhanceDynamicDlg>("IDD_DLG_DYNAMIC"); }},
    {12003, [](CSEditPage&, const Asker&) { Run<CWBDlg>("IDD_DLG_CLICK"); }},
    {12005, [](CSEditPage&, const Asker&) { Run<CColorEnhanceDlg>("IDD_DLG_OKCANCEL"); }},
    {12006, [](CSEditPage&, const Asker&) { Run<CColorMixerDlg>("IDD_DLG_COLORMIX"); }},
    {12008, [](CSEditPage&, const Asker&) { Run<CColorAdjDlg>("IDD_DLG_ADJ_COLOR"); }},
    {13005, [](CSEditPage&, const Asker&) { CEffectDialogs::OpenSharpen(false); }},
};

const EFFECT_COMMAND* Find(unsigned id)
{
    // A linear search is enough for a few dozen entries. The pointer returned leads into the
    // static table, so it stays valid and must not be freed.
    for (const EFFECT_COMMAND& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

void CEffectDialogs::OpenSharpen(bool contrast)
{
    CSharpenDlg dlg;
    if (!dlg.Create("IDD_DLG_SHARPEN", wxRect()))
        return;
    // The flag must be set before DoModal, which does not return until the dialog has ended.
    // Command 13005 comes through here with false.
    dlg.m_bStartContrast = contrast;
    dlg.DoModal();
}

bool CEffectDialogs::Handles(unsigned id) { return Find(id) != nullptr; }

// True means that the command is known, not that a dialog appeared or was confirmed: a refused
// layer check, a declined warning or a failed Create also end in true. The asker must hold a
// callable for the one-layer commands, as calling an empty std::function throws.
bool CEffectDialogs::Open(CSEditPage& page, unsigned id, const Asker& ask)
{
    const EFFECT_COMMAND* command = Find(id);
    if (!command)
        return false;
    command->open(page, ask);
    return true;
}
