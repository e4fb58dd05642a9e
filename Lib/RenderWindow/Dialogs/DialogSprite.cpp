/*
 * Builds a modal dialog from an XRC layout, runs it in a nested event loop and moves values
 * between its controls and the caller's variables. Create copies what it needs from a short-lived
 * native dialog into m_controls and makes one widget sprite per entry; DoModal then shows the
 * dialog, waits until m_nEndCode is non-zero and calls Leave, which unlists and frees it. The GUI
 * thread handles input and sets the end code, while the render thread draws through
 * RenderBaseLayer and advances the fade. State both threads touch is changed under m_mutex, apart
 * from a few atomics.
 */
#include "DialogSprite.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>

#include <wx/app.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "BasicImageResource.h"
#include "BlendTable.h"
#include "DialogControlKinds.h"
#include "FormatCheck.h"
#include "MemIDList.h"
#include "NestedLoop.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"

// The first dialog is created at 160; one created while that dialog's loop runs gets 161.
int g_nCurDlgZOrder = 160;

namespace {
constexpr int kFadeInMs = 100;
constexpr int kCloseSettleMs = 50;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
// The title is rendered this much narrower than the dialog.
constexpr int kTitleMargin = 40;
constexpr int kTitleY = 9;
constexpr int kTitleColour = 0;
// The close button in the top-right corner.
constexpr int kCloseSide = 31;
constexpr int kCloseFromRight = 32;
constexpr int kCloseY = 1;
// A press this close to the top starts a drag.
constexpr int kDragBand = 40;
// The title band is shaded toward the grey of the bright text colour.
constexpr int kShadeRows = 32;
constexpr int kShadeColour = 4;
// A weight out of 256, so even the darkest pixel is shaded by less than half.
constexpr int kShadeStrength = 120;
// Dialogs smaller than this are slightly see-through.
constexpr unsigned kSmallDialogPixels = 200000;
constexpr uint8_t kAlphaCap = 220;
constexpr int kTextCapacity = 4096;

// The decimal number at the start of text: leading blanks skipped, stopping
// at the first non-digit, 0 without digits.
long long ParseNumber(const wchar_t* text) { return std::wcstoll(text, nullptr, 10); }

// The number held within int, so that a long run of digits cannot wrap into
// a value that a range check would pass.
int ParseInt(const wchar_t* text)
{
    // For example, "99999999999" gives 2147483647, while a plain cast would give 1215752191, which
    // looks like an ordinary entry.
    return int(std::clamp<long long>(ParseNumber(text), INT_MIN, INT_MAX));
}

// Destroys a native dialog the layout loader made.
struct NativeDialogDeleter {
    // wxWidgets top-level windows are removed through Destroy, which puts off the deletion until
    // pending events are handled; a plain delete could leave events aimed at a dead window.
    void operator()(wxDialog* d) const { d->Destroy(); }
};
} // namespace

CDialogSprite::CDialogSprite()
{
    // Alpha starts at 0, so the dialog is invisible until DoModal starts the fade or sets 255.
    m_nClassID |= SPRITE_MODAL;
    m_nAlpha = 0;
}

// Also cleans up after a Create that stopped halfway. After DoModal it is the second Free, and the
// pair and control lists are already empty.
CDialogSprite::~CDialogSprite() { CDialogSprite::Free(true); }

// The order of steps matters: the native dialog must be read before it is destroyed, and the
// sprite must exist before the title and the widgets, because the title is fitted to m_rect and
// the widgets are created as its children. A false return can leave widgets already made in the
// child list; the destructor's Free takes them.
bool CDialogSprite::Create(const wxString& name, wxRect rect)
{
    CRenderWindow* window = g_pMainWindow;
    const wxString path = g_App.GetResourceRoot() + "rc/" + name + ".xrc";
    if (!window || !wxFileName::FileExists(path))
        return false;
    std::unique_ptr<wxDialog, NativeDialogDeleter> native;
    {
        // A broken layout is answered with false, not with a log window.
        wxLogNull quiet;
        // Labels are string-table keys or plain text: no translation by the
        // loader.
        wxXmlResource layouts(wxXRC_NO_SUBCLASSING);
        // A wxXmlResource made by hand knows no control classes until its handlers are added;
        // without them the dialog could not be loaded.
        layouts.InitAllHandlers();
        if (!layouts.LoadFile(wxFileName(path)))
            return false;
        native.reset(layouts.LoadDialog(nullptr, name));
    }
    if (!native)
        return false;

    m_controls.clear();
    EnumEachCtrl(native.get());
    const wxSize client = native->GetClientSize();
    // A client area of 300 by 200 becomes 300 by 225, the extra 25 rows being the title bar.
    m_nClientWidth = unsigned(std::max(client.x, 0));
    m_nClientHeight = unsigned(std::max(client.y, 0) + kTitleBarHeight);
    sscpy(m_szTitle, 256, native->GetTitle().wc_str());
    const int id = native->GetId();
    // The native controls go with the native dialog.
    for (auto& c : m_controls)
        c->source = nullptr;
    native.reset();

    // Only the width is tested: with width 0, the position and height passed in are ignored too.
    if (rect.width == 0) {
        const wxPoint at = CentredPosition(int(m_nClientWidth), int(m_nClientHeight));
        rect = wxRect(at.x, at.y, int(m_nClientWidth), int(m_nClientHeight));
    }
    // The z-order is fixed here, not in DoModal, so a dialog that is to lie above another must be
    // created while the other one's loop runs.
    if (!CSprite::Create(nullptr, window, unsigned(id), rect, g_nCurDlgZOrder))
        return false;

    if (g_App.m_StringTab.HaveString(m_szTitle))
        sscpy(m_szTitle, 256, g_App.m_StringTab.Str(m_szTitle));
    if (!SetTitle(m_szTitle))
        return false;
    if (!m_icon.LoadFile(CBasicImageResource::GetResourcePath("defwndicon.png"))
        || !m_frameImage.LoadFile(CBasicImageResource::GetResourcePath("dialogframe.png")))
        return false;

    if (!CreateEachCtrl())
        return false;
    // With a width of 400 the button covers columns 368 to 398 and leaves one free at the right
    // edge. It carries kIDCancel, so its click takes the same path as a cancel button of the
    // layout.
    const wxRect close(rect.width - kCloseFromRight, kCloseY, kCloseSide, kCloseSide);
    if (!m_closeButton.Create(this, nullptr, kIDCancel, close, kControlZ, nullptr, L"close.png", false))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        // The button is a member of the dialog, so it is not made through the makers, which mark
        // their widgets for automatic deletion, and GetDlgItem does not find it.
        m_children.push_back(&m_closeButton);
    }

    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        window->Focus(ok, true);
    ShowSprite(false);
    return true;
}

// Intersects the window with the desktop and centres on what is left. Create calls this before the
// sprite has a top window, hence the fallback to the main window.
wxPoint CDialogSprite::CentredPosition(int width, int height) const
{
    CRenderWindow* window = m_pTopWnd ? m_pTopWnd : g_pMainWindow;
    IRenderWindowHost* host = window ? window->GetHost() : nullptr;
    if (!host)
        return wxPoint(0, 0);
    const wxRect frame = host->GetWindowRect();
    const wxRect desktop = g_App.m_ImageResource.GetDesktopRect();
    // wxRect::GetRight and GetBottom name the last pixel inside, so 1 is added to get exclusive
    // edges. A window from 1500 to 2500 on a desktop from 0 to 1920 keeps 1500 to 1920; the centre
    // is 1710, or 210 counted from the window's left edge.
    int left = frame.x, top = frame.y, right = frame.GetRight() + 1, bottom = frame.GetBottom() + 1;
    // An empty desktop rectangle means no clipping; clipping to it would give a meaningless
    // centre.
    if (!desktop.IsEmpty()) {
        left = std::max(left, desktop.x);
        top = std::max(top, desktop.y);
        right = std::min(right, desktop.GetRight() + 1);
        bottom = std::min(bottom, desktop.GetBottom() + 1);
    }
    // The centre of that part, in the window's pixels, then on its canvas.
    const wxPoint centre = window->MapToCanvas(wxPoint((left + right) / 2 - frame.x, (top + bottom) / 2 - frame.y));
    return wxPoint(centre.x - width / 2, centre.y - height / 2);
}

void CDialogSprite::EnumEachCtrl(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsKindOf(wxCLASSINFO(wxControl)))
            EnumEachCtrl(child);
    }
    // The first call passes the dialog itself, which is no wxControl, so it adds no entry of its
    // own.
    if (!window->IsKindOf(wxCLASSINFO(wxControl)))
        return;
    auto info = std::make_unique<_CTRL_INFO_>();
    info->type = DialogControlType(window);
    // Where asserts are compiled out the entry is still recorded, and CreateEachCtrl then fails on
    // it.
    wxASSERT_MSG(info->type != CTRL_TYPE_UNKNOWN, "info.type != CTRL_TYPE_UNKNOWN");
    info->rect = window->GetRect();
    info->rect.y += kLayoutOffsetY;
    info->source = window;
    info->id = unsigned(window->GetId());
    // A text field's label is its text, as the window text of other
    // platforms is; GTK keeps it apart.
    const auto* field = wxDynamicCast(window, wxTextCtrl);
    sscpy(info->label, 256, (field ? field->GetValue() : window->GetLabel()).wc_str());
    if (const auto* slider = wxDynamicCast(window, wxSlider)) {
        info->minimum = slider->GetMin();
        info->maximum = slider->GetMax();
        info->value = slider->GetValue();
    }
    // Each entry is allocated on its own, so the raw pointers kept in m_dataPairs stay valid when
    // the vector grows.
    m_controls.push_back(std::move(info));
}

// Children are linked in layout order. Every finished widget is linked before the next one is
// made, so after a failure Free still reaches the earlier ones.
bool CDialogSprite::CreateEachCtrl()
{
    for (auto& c : m_controls) {
        if (g_App.m_StringTab.HaveString(c->label))
            sscpy(c->label, 256, g_App.m_StringTab.Str(c->label));
        const DialogControlMaker make = FindDialogControlMaker(c->type);
        if (!make)
            return false;
        CDialogControl* widget = make(*this, *c);
        if (!widget)
            return false;
        // A plain reference without ownership; the widget belongs to the dialog's child list.
        c->sprite = widget;
        // The lock is taken after the widget is made and released at the end of each round, so the
        // render thread waits only for the insertion.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(widget);
    }
    return true;
}

bool CDialogSprite::SetTitle(const wchar_t* title)
{
    // Create passes m_szTitle itself, and copying the buffer onto itself must be avoided. A null
    // title counts as empty.
    if (title != m_szTitle)
        sscpy(m_szTitle, 256, title ? title : L"");
    CQuorinImage8 bmp;
    if (!g_App.m_ImageResource.StringToBitmap(m_szTitle, &bmp, nullptr, 0, m_rect.width - kTitleMargin, nullptr, true))
        return false;
    // The text is rendered into a local bitmap first, so the lock covers only the copy that
    // RenderBaseLayer reads.
    wxMutexLocker lock(m_mutex);
    return m_titleBmp.DuplicateFrom(&bmp);
}

// When several controls share an id, the first in layout order is found and the others cannot be
// reached by it.
CDialogSprite::_CTRL_INFO_* CDialogSprite::FindControl(unsigned id) const
{
    for (const auto& c : m_controls) {
        if (c->id == id)
            return c.get();
    }
    return nullptr;
}

CMessageSprite* CDialogSprite::GetDlgItem(unsigned id) const
{
    const _CTRL_INFO_* c = FindControl(id);
    // Null also comes back for a known control whose widget is not made yet.
    return c ? c->sprite : nullptr;
}

void CDialogSprite::AddUpdateDataPair(unsigned id, void* variable, int type, int maximum, int minimum)
{
    _CTRL_INFO_* c = FindControl(id);
    wxASSERT_MSG(c, "AddUpdateDataPair: no control with this id");
    if (!c)
        return;
    // The pair stores bare pointers: the variable must outlive the dialog's run and really have
    // the type named by the DATA_ kind, because UpdateData casts it without a check. Binding works
    // only after Create has filled m_controls.
    m_dataPairs.push_back(_DATA_PAIR_{c, variable, type, maximum, minimum});
}

void CDialogSprite::ReportBadNumber(const wxString& text)
{
    QuorinMessageBox(text, MSGBOX_ICON_ERROR, MSGBOX_OK, false);
}

// Walks the pairs in the order they were added. Saving stops at the first refused number, when the
// variables of earlier pairs already hold their new values.
bool CDialogSprite::UpdateData(bool save)
{
    wchar_t text[kTextCapacity];
    for (const _DATA_PAIR_& pair : m_dataPairs) {
        CDialogControl* widget = pair.control->sprite;
        if (!widget)
            return false;
        if (!save) {
            wxString value;
            switch (pair.type) {
            case DATA_STRING:
                value = *static_cast<const std::wstring*>(pair.variable);
                break;
            case DATA_UINT:
                value = wxString::Format("%u", *static_cast<const unsigned*>(pair.variable));
                break;
            case DATA_INT:
            case DATA_RANGE:
                value = wxString::Format("%d", *static_cast<const int*>(pair.variable));
                break;
            default:
                // A pair of unknown kind leaves its control untouched.
                continue;
            }
            // The local string keeps the characters alive for the length of the SetValue call.
            std::wstring copy = value.ToStdWstring();
            widget->SetValue(copy.data());
            continue;
        }
        widget->GetValueString(text, kTextCapacity, 0);
        switch (pair.type) {
        case DATA_INT:
            *static_cast<int*>(pair.variable) = ParseInt(text);
            break;
        case DATA_STRING:
            *static_cast<std::wstring*>(pair.variable) = text;
            break;
        case DATA_UINT: {
            // Parsing as a signed 64-bit number keeps the sign visible: "-5" is refused instead of
            // wrapping to a huge value. "5000000000" is stored as 4294967295, and text without
            // digits as 0.
            const long long value = ParseNumber(text);
            if (value < 0) {
                ReportBadNumber(g_App.m_StringTab.Str("dlgUpdateUINT"));
                return false;
            }
            *static_cast<unsigned*>(pair.variable) = unsigned(std::min<long long>(value, UINT_MAX));
            break;
        }
        case DATA_RANGE: {
            const int value = ParseInt(text);
            // Both limits are allowed values. Text without digits counts as 0, so it passes only
            // when 0 lies in the range.
            if (value < pair.minimum || value > pair.maximum) {
                // The text may show the minimum and maximum, and the value
                // after them; any other format is not trusted.
                const wchar_t* format = g_App.m_StringTab.Str("dlgUpdateRange");
                // The table text serves as a printf format, so its placeholders must fit the
                // integers passed below; a mismatch would read arguments wrongly.
                if (!FormatMatches(format, "ii") && !FormatMatches(format, "iii"))
                    format = L"Please enter a whole number from %d to %d.";
                // The value is passed in either case; a format with two placeholders ignores it.
                ReportBadNumber(wxString::Format(wxString(format), pair.minimum, pair.maximum, value));
                return false;
            }
            *static_cast<int*>(pair.variable) = value;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// When a check fails the end code stays 0, so the modal loop goes on and the user can correct the
// entry.
bool CDialogSprite::OnOK()
{
    if (!UpdateData(true))
        return false;
    m_nEndCode = kIDOK;
    return true;
}

void CDialogSprite::OnBtnClicked(unsigned id)
{
    if (id == kIDOK)
        OnOK();
    else if (id == kIDCancel)
        OnCancel();
}

void CDialogSprite::OnSetDefaultFocus()
{
    if (CMessageSprite* ok = GetDlgItem(kIDOK)) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(ok, false);
    }
}

bool CDialogSprite::ProcessMessage(SpriteMesPtr mes)
{
    // The click is handled before the base class sees the message, so the end code may already be
    // set when the base handling runs.
    if (mes->code == SMES_BUTTON)
        OnBtnClicked(uint32_t(mes->wparam));
    return CPopupSprite::ProcessMessage(mes);
}

// Keys other than these two are dropped here and do not reach the base class.
void CDialogSprite::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == kKeyReturn)
        OnOK();
    else if (key == kKeyEscape)
        OnCancel();
}

// One Create serves one DoModal, since Leave frees the widgets and clears m_nMemID. A result of 0
// means the dialog never ran: it has no top window, or OnInitDialog refused.
int CDialogSprite::DoModal()
{
    wxASSERT(g_MemID.IsMemValid(m_nMemID, this));
    CRenderWindow* window = m_pTopWnd;
    if (!window)
        return 0;
    if (!OnInitDialog()) {
        // Passing false keeps Leave from lowering the z-order counter, which has not been raised
        // yet.
        Leave(false);
        return 0;
    }
    window->HideMenuBar();
    window->Popup(this);
    // Must be paired with Leave(true), which lowers it again; otherwise later dialogs would keep
    // climbing.
    ++g_nCurDlgZOrder;
    window->RegisterHotkey(this, kKeyEscape, false, false, false);
    OnSetDefaultFocus();
    {
        // The flag and both times have to change together, or the render thread could compute a
        // fade step from a new flag and old times.
        wxMutexLocker lock(m_mutex);
        if (g_bAnimation) {
            m_nAnimFlags = kFadingIn;
            // Only the low 32 bits are kept. That is enough because ProcessAnimation uses
            // differences, which stay right when the counter wraps.
            m_nStartTime = uint32_t(wxGetUTCTimeMillis().GetValue());
            m_nEndTime = m_nStartTime + kFadeInMs;
        } else {
            m_nAlpha = 255;
            m_bRedrawAll = true;
        }
    }

    RunModalLoop();

    // The closing fade is handed to the window, because the dialog itself is freed a moment later.
    if (m_bFadeOutOnClose && g_bAnimation)
        window->AddFadeEffect(m_rect, nullptr);
    window->ShowMenuBar();
    // Blocks the GUI thread for 50 ms with no lock held, so rendering can go on meanwhile.
    wxMilliSleep(kCloseSettleMs);
    {
        // The render thread may be drawing the dialog meanwhile.
        wxMutexLocker lock(m_mutex);
        UpdateRectangle(wxRect(), true);
        ShowSprite(false);
    }
    Leave(true);
    return m_nEndCode;
}

void CDialogSprite::RunModalLoop()
{
    // Reset after OnInitDialog has run, so an EndDialog call made in there is lost; a subclass
    // that wants to stop the dialog must return false instead.
    m_nEndCode = 0;
    RunNestedLoop([this] { return m_nEndCode != 0; });
}

// Takes the window's frame lock first and the dialog's mutex second. Code that needs both should
// keep this order, as the reverse could deadlock with it.
void CDialogSprite::Leave(bool wasShown)
{
    CRenderWindow* window = m_pTopWnd;
    // The frame lock keeps the render thread out of the whole removal: once
    // it is released the dialog is neither listed nor registered, and its
    // owner may destroy it at once.
    window->Lock(true);
    {
        wxMutexLocker lock(m_mutex);
        window->RemovePopup(this);
        window->UnRegisterHotkey(this);
        if (wasShown)
            --g_nCurDlgZOrder;
        auto& top = window->m_sprites;
        top.erase(std::remove(top.begin(), top.end(), static_cast<CSprite*>(this)), top.end());
        // The exchange clears the id in the same step as reading it, so the registry entry is
        // invalidated only once.
        if (const uint32_t id = m_nMemID.exchange(0))
            g_MemID.InvalidMemory(id);
        // The widgets are deleted while both locks are held, so no frame can meet a half-emptied
        // child list.
        Free(false);
    }
    window->Lock(false);
}

// The pairs go first because they point into m_controls, and m_controls goes last because its
// entries point at the widgets the base deletes. Afterwards GetDlgItem returns null for any id.
void CDialogSprite::Free(bool all)
{
    m_dataPairs.clear();
    // The widgets are marked for automatic deletion: the base deletes them.
    CPopupSprite::Free(all);
    m_controls.clear();
}

void CDialogSprite::ProcessAnimation(unsigned now)
{
    // At least 1, so that equal start and end times do not divide by zero.
    const uint32_t span = std::max<uint32_t>(m_nEndTime - m_nStartTime, 1);
    // The signed difference makes a time slightly before the start negative, and so 0, instead of
    // a huge elapsed time.
    const int elapsed = std::max(int32_t(now - m_nStartTime), 0);
    // 40 ms into a 100 ms fade gives 40 * 255 / 100 = 102: alpha 102 when fading in, 153
    // otherwise. The 64-bit product cannot overflow.
    const int64_t t = int64_t(elapsed) * 255 / span;
    if (t < 255) {
        m_nAlpha = m_nAnimFlags == kFadingIn ? int(t) : 255 - int(t);
    } else if (m_nEndCode != 0) {
        // A dialog that has already ended finishes transparent and does not turn opaque again.
        m_nAlpha = 0;
    } else {
        m_nAnimFlags = kStill;
        m_nAlpha = 255;
    }
    m_bRedrawAll = true;
}

// Runs on the render thread and returns true only when the canvas was redrawn. The fade step comes
// before the redraw test because it sets m_bRedrawAll itself.
bool CDialogSprite::RenderBaseLayer(unsigned now)
{
    if (m_nAnimFlags != kStill)
        ProcessAnimation(now);
    // The period is read once into a local: the GUI thread may set it to 0 between the test and
    // the modulo, which would then divide by zero. With a period of 5, the fifth and tenth frames
    // post.
    if (const int period = m_nTickPeriod; period > 0 && ++m_nTickCounter % period == 0)
        PostMessage(SMES_TICK, unsigned(period), 0, nullptr);
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;

    CBasicImageResource::ExpandImage(&m_canvas, &m_frameImage, 0, 0);
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    if (m_titleBmp.GetBuffer())
        CBasicImageResource::BlendText(&m_canvas, &m_titleBmp, (W - int(m_titleBmp.m_nWidth)) / 2, kTitleY,
                                       g_App.m_Skin.GetColor(kTitleColour), wxRect());

    // Dark pixels of the title band are lifted most.
    const CPixel8 shade = g_App.m_Skin.GetColor(kShadeColour);
    // Brightness with weights 3, 6 and 1 for red, green and blue: (255, 128, 0) gives 1533 / 10 =
    // 153.
    const int grey = (3 * shade.r + 6 * shade.g + shade.b) / 10;
    for (int y = 0; y < std::min(kShadeRows, H); ++y) {
        CPixel8* p = m_canvas.GetRow(unsigned(y));
        for (int x = 0; x < W; ++x, ++p) {
            if (p->a == 0)
                continue;
            // The strength grows as green falls, green standing in for brightness. At alpha 255,
            // green 0 gives 254 * 120 >> 8 = 119 and green 200 gives 54 * 120 >> 8 = 25.
            const int o = (((255 - p->g) * p->a / 256) * kShadeStrength) >> 8;
            if (o == 0)
                continue;
            // The grey share is the same for all three channels, so it is looked up once per
            // pixel. Alpha is left as it is.
            const uint8_t lift = g_pFwdBlendTab[o][grey];
            p->r = uint8_t(lift + g_pBkBlendTab[o][p->r]);
            p->g = uint8_t(lift + g_pBkBlendTab[o][p->g]);
            p->b = uint8_t(lift + g_pBkBlendTab[o][p->b]);
        }
    }

    // 400 by 499 is 199600 pixels and gets the cap; 400 by 500 is exactly 200000 and does not,
    // unless m_bLimitAlpha is set. Pixels already below the cap keep their alpha.
    if (m_canvas.m_nTotalPixel < kSmallDialogPixels || m_bLimitAlpha) {
        CPixel8* p = m_canvas.GetBuffer();
        for (unsigned i = 0; i < m_canvas.m_nTotalPixel; ++i, ++p)
            p->a = std::min(p->a, kAlphaCap);
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

void CDialogSprite::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // Widgets take precedence over dragging, so the close button works although it lies inside the
    // drag band.
    if (GetSpriteUnderCursor(p)) {
        CPopupSprite::OnLButtonDown(p, event);
        return;
    }
    if (p.y < kDragBand && PointIn(p)) {
        // The capture keeps mouse moves coming when the cursor outruns the dialog; OnLButtonUp
        // must release it.
        SetMouseCapture();
        m_bDragging = true;
        m_ptDragOrigin = p;
    }
}

void CDialogSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_bDragging) {
        const wxPoint q = ClientToTop(p);
        const wxSize canvas = m_pTopWnd ? m_pTopWnd->GetCanvasSize() : wxSize();
        // While the cursor is off the canvas the dialog stays put, so the grabbed point cannot
        // leave the window.
        if (wxRect(canvas).Contains(q)) {
            wxMutexLocker lock(m_mutex);
            UpdateRectangle(wxRect(), true);
            // Keeps the grabbed point under the cursor: grabbed at (50, 10) with the cursor now at
            // (300, 200), the dialog moves to (250, 190).
            MoveSprite(q.x - m_ptDragOrigin.x, q.y - m_ptDragOrigin.y, m_rect.width, m_rect.height);
        }
        return;
    }
    if (GetSpriteUnderCursor(p))
        CPopupSprite::OnMouseMove(p, event);
    else if (m_pTopWnd && m_pTopWnd->GetHost())
        m_pTopWnd->GetHost()->SetArrowCursor();
}

void CDialogSprite::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    // The release that ends a drag is used up here, so no widget under the cursor receives it.
    if (m_bDragging) {
        ReleaseMouseCapture();
        m_bDragging = false;
        return;
    }
    CPopupSprite::OnLButtonUp(p, event);
}
