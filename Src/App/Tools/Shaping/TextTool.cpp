/*
 * Puts editable text on a document as layers of their own: a click picks the text layer under the
 * pointer or makes a new one, and typing, pasting and panel commands then change it. The edited
 * text is a list of characters, each with its own coverage image; every change goes through
 * UpdateText, which draws the glyphs it needs, lays out the lines, composes a new layer bitmap and
 * writes the string back into the layer. The style lives in the layer's TEXT_SET, and the font and
 * render size are derived from it, so OnFontChanged must run before glyphs are redrawn. A snapshot
 * and a few flags decide whether the layer is kept, restored or deleted in the end. The font list
 * is filled without a lock, so its readers first join the helper thread.
 */
#include "TextTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include <wx/settings.h>

#include "BasicImageResource.h"
#include "Clipboard.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "EditPage.h"
#include "EditView.h"
#include "FastResample.h"
#include "FontFaces.h"
#include "GlobalData.h"
#include "LayerFactory.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinMemory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"
#include "TextToolHelpThread.h"
#include "ToolText.h"

namespace {

constexpr const char* kSection = "TextTool";
constexpr const wchar_t* kDefaultFace = L"Lucida Grande";
constexpr int kDefaultSize = 20;
constexpr int kDefaultLineSpace = 20;
constexpr int kIconCell = 24;
// Cells of the icon strip: 0 to 2 are underline, italic and bold, and the three alignments take 3
// to 5 because nAlign (0 to 2) is added to this base. Line spacing therefore starts at 6.
constexpr int kCellAlign = 3;
constexpr int kCellLineSpace = 6;
constexpr int kCellAntialias = 7;
constexpr int kCellNoAntialias = 8;
constexpr CPixel8 kFrameColour{230, 230, 230, 255};
constexpr CPixel8 kWhite{255, 255, 255, 255};
constexpr CPixel8 kBlack{0, 0, 0, 255};
constexpr int kFocusBelow = 40;
constexpr int kMaxLoaded = CTextTool::kMaxChars;
constexpr const wchar_t* kSample = L"ABCdef";
constexpr int kSampleWidth = 200;
constexpr int kFaceCaptionWidth = 80;

// The nine panel items: id, x, width, tip key, kind (1 button, 2 check).
struct PANEL_ROW {
    unsigned id;
    int x;
    int width;
    const char* tip;
    unsigned char kind;
};
constexpr PANEL_ROW kPanelRows[] = {
    {CTextTool::kItemFont, 0, 90, "textFont", 1},           {CTextTool::kItemSize, 90, 40, "textSize", 1},
    {CTextTool::kItemColour, 130, 30, "textColor", 1},      {CTextTool::kItemUnderline, 160, 30, "textUnderline", 2},
    {CTextTool::kItemItalic, 190, 30, "textItalic", 2},     {CTextTool::kItemBold, 220, 30, "textBold", 2},
    {CTextTool::kItemAlign, 250, 30, "textAlign", 1},       {CTextTool::kItemLineSpace, 280, 30, "textLinespace", 1},
    {CTextTool::kItemAntialias, 310, 30, "textAias", 1},
};

bool IsBreak(wchar_t c) { return c == 13 || c == 10; }

// The toolkit draws a font of n points n - 2 pixels high (interface
// design sizes); the text tool asks for pixels.
bool RenderWithToolkit(const wxFont& font, int pixelSize, const wchar_t* text, CQuorinImage8* out)
{
    wxFont sized(font);
    sized.SetPointSize(pixelSize + 2);
    return g_App.m_ImageResource.StringToBitmapFromFont(sized, text, out, 0, nullptr, false);
}

// A coverage image reduced by averaging factor x factor samples; an image
// smaller than the factor is padded with empty coverage first.
bool Reduce(const CQuorinImage8& source, int factor, CQuorinImage8* out)
{
    // Only whole blocks are sampled, so a remainder at the right and bottom edge is dropped: 83
    // pixels at factor 4 give 20 pixels taken from the first 80.
    const int w = int(source.m_nWidth), h = int(source.m_nHeight);
    if (factor <= 1)
        return out->DuplicateFrom(&source);
    CQuorinImage8 padded;
    const CQuorinImage8* from = &source;
    // Without the padding a side shorter than the factor would divide to 0 and leave no image. A
    // glyph 3 pixels wide at factor 4 is widened to 4 and comes out 1 pixel wide.
    if (w < factor || h < factor) {
        if (!padded.Create(unsigned(std::max(w, factor)), unsigned(std::max(h, factor))))
            return false;
        std::memset(padded.GetBuffer(), 0, padded.m_nbyteSize);
        for (int y = 0; y < h; ++y)
            std::memcpy(padded.GetRow(unsigned(y)), source.GetRow(unsigned(y)), size_t(w) * sizeof(CPixel8));
        from = &padded;
    }
    const int fw = int(from->m_nWidth), fh = int(from->m_nHeight);
    return FastSubSampleResize(from, out, fw / factor, fh / factor, factor, wxRect(0, 0, fw / factor * factor,
                                                                                  fh / factor * factor));
}

// Text drawn white into an icon (alpha the coverage), for panel captions.
bool TextIcon(const wxString& text, int maxWidth, CQuorinImage8* icon)
{
    CQuorinImage8 coverage;
    if (!g_App.m_ImageResource.StringToBitmap(text.wc_str(), &coverage, nullptr, 0, maxWidth) ||
        !icon->Create(coverage.m_nWidth, coverage.m_nHeight))
        return false;
    // The coverage sits in the colour channels of the drawn text; moving it into alpha over plain
    // white lets the caption blend with whatever the panel shows behind it.
    for (unsigned i = 0; i < coverage.m_nTotalPixel; ++i)
        icon->GetBuffer()[i] = CPixel8{255, 255, 255, coverage.GetBuffer()[i].r};
    return true;
}

} // namespace

// The toolkit's drawing, message box, clipboard and system font are reached through function
// members. The last three are tested before each call: with no m_ask a leave counts as answered
// No, with no m_clipboard Paste does nothing, and with no m_guiFace the stored face name stays.
CTextTool::CTextTool()
    : m_render(RenderWithToolkit),
      m_ask([](const char* key, int icon, int buttons) { return QuorinMessageBox(ToolText(key), icon, buttons, false); }),
      m_clipboard([] { return CClipboard::GetTextContent(); }),
      m_guiFace([] { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName(); })
{
}

// The helper thread was given this object's address, so it has to be joined before the members go
// away.
CTextTool::~CTextTool() { StopFontThread(); }

bool CTextTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name))
        return false;
    m_icons.Free();
    // The confirm cell is indexed directly when drawing, so an icon strip too short to hold it
    // makes Create fail here.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("texttool.png").wc_str(), kIconCell) ||
        m_icons.m_images.size() <= size_t(kConfirmCell))
        return false;
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, 30000 + id, wxRect(0, 0, CSEditView::kToolPanelWidth, 40), 5))
        return false;
    for (const PANEL_ROW& row : kPanelRows)
        if (!panel->AddItem(row.id, wxRect(row.x, 4, row.width, 32), row.kind, L"", ToolText(row.tip), nullptr))
            return false;
    // The panel is handed to the member only once all its items exist; a failure above leaves the
    // member as it was.
    m_pPanel = std::move(panel);
    for (CSMenu* menu : {&SpaceMenu(), &GetFontMenu()}) {
        menu->Free(false);
        if (!menu->Create(nullptr, g_pMainWindow, menu == m_menuSpace.get() ? 100 : 101, wxRect(0, 0, 100, 100), 201))
            return false;
        menu->m_bVisible = false;
    }
    UpdatePanel();
    // Started last, when the panel and both menus exist and nothing after it can fail, so a failed
    // Create does not leave a running thread behind.
    if (!StartFontThread())
        return false;
    g_App.WriteLog("Create Text Tool - OK");
    return true;
}

// Creates the thread, publishes it in m_pThread and runs it. Until Run succeeds the unique_ptr
// owns it, so each failure path destroys it; afterwards m_pThread is the owner, and whichever of
// StopFontThread and WaitEnumFonts takes the pointer joins and deletes it.
bool CTextTool::StartFontThread()
{
    auto thread = std::make_unique<CTextToolHelpThread>(this);
    if (thread->Create() != wxTHREAD_NO_ERROR)
        return false;
    {
        wxMutexLocker lock(m_Lock);
        m_pThread = thread.get();
    }
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // The unique_ptr is about to destroy the thread object, so the published pointer has to be
        // cleared first or a later stop would use freed memory.
        wxMutexLocker lock(m_Lock);
        m_pThread = nullptr;
        return false;
    }
    thread.release();
    return true;
}

// Swapping the pointer out under the lock means that one caller gets it and a second finds null,
// so the thread is joined and deleted once. The lock is released before the join, so a thread that
// wants it can still finish.
void CTextTool::StopFontThread()
{
    CTextToolHelpThread* thread = nullptr;
    {
        wxMutexLocker lock(m_Lock);
        std::swap(thread, m_pThread);
    }
    if (thread) {
        // Delete only asks a joinable thread to stop; Wait joins it.
        thread->Delete();
        thread->Wait();
        delete thread;
    }
}

void CTextTool::Free()
{
    // The thread may still be adding fonts, so it is joined before the list is cleared below.
    StopFontThread();
    for (std::unique_ptr<CSMenu>* menu : {&m_menuSpace, &m_menuFont})
        if (*menu) {
            (*menu)->Free(true);
            menu->reset();
        }
    m_rgpFonts.clear();
    // With the list and menu gone, the next WaitEnumFonts has to prepare the menu again.
    m_bFontsPrepared = false;
    m_rgChars.clear();
    m_rgLines.clear();
}

CSMenu& CTextTool::GetFontMenu()
{
    if (!m_menuFont)
        m_menuFont = std::make_unique<CSMenu>();
    return *m_menuFont;
}

CSMenu& CTextTool::SpaceMenu()
{
    if (!m_menuSpace)
        m_menuSpace = std::make_unique<CSMenu>();
    return *m_menuSpace;
}

// The class ID is what makes the static_cast valid; for no layer or a layer of another class the
// result is null, which Settings passes on to its callers.
CTextLayer* CTextTool::GetTextLayer() const
{
    return m_pLayer && m_pLayer->m_nClassID == LAYER_CLASS_TEXT ? static_cast<CTextLayer*>(m_pLayer.get()) : nullptr;
}

TEXT_SET* CTextTool::Settings() const
{
    CTextLayer* layer = GetTextLayer();
    return layer ? &layer->m_TextSet : nullptr;
}

// Drops the edited layer and the state tied to it without touching the document: deleting or
// restoring the layer has to happen before this call. The document pointer, the font list and the
// menus stay.
void CTextTool::ClearEditing()
{
    m_pLayer = nullptr;
    m_rgChars.clear();
    m_rgLines.clear();
    m_nPos = 0;
    m_nHover = kHoverNone;
    m_bMoving = false;
    m_bChanged = false;
    m_bNewSinceConfirm = false;
    m_bNewLayer = false;
    m_bBackup = false;
    m_backupBmp.Free();
    m_rcConfirm = wxRect(-1, -1, -1, -1);
}

bool CTextTool::OnEnterTool()
{
    ClearEditing();
    m_pDoc = GetDocument();
    if (!m_pDoc || m_pDoc->m_rgpLayers.empty())
        return false;
    UpdatePanel();
    return true;
}

// Settles the layer being edited. With changes the user is asked: Yes confirms, No deletes a layer
// that has never been confirmed and otherwise puts back the snapshot. A new layer without changes,
// from a click with nothing typed, is deleted unasked. ClearEditing comes last because all these
// branches need m_pLayer and the flags.
void CTextTool::OnLeaveTool()
{
    if (m_pLayer && m_pDoc) {
        if (m_bChanged) {
            if (m_ask && m_ask("textConfirm", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES) {
                ConfirmTextLayer();
            } else if (m_bNewSinceConfirm) {
                m_pDoc->DeleteLayer(m_pDoc->GetLayerIndexByImage(&m_pLayer->m_Bmp));
            } else {
                RestoreLayer();
            }
        } else if (m_bNewSinceConfirm) {
            m_pDoc->DeleteLayer(m_pDoc->GetLayerIndexByImage(&m_pLayer->m_Bmp));
        }
    }
    if (m_bMoving)
        ReleaseMouseCapture();
    ClearEditing();
    UpdatePanel();
    SetRedrawFlag();
}

// ---- settings and fonts of the edited text ----

void CTextTool::ClampTextSet(TEXT_SET& s)
{
    s.szFaceName[TEXT_SET::kFaceLength - 1] = 0;
    s.nSize = std::clamp(s.nSize, int32_t(kMinSize), int32_t(kMaxSize));
    s.bBold = s.bBold != 0;
    s.bItalic = s.bItalic != 0;
    s.bUnderline = s.bUnderline != 0;
    s.bAntialias = s.bAntialias != 0;
    if (s.nAlign > 2)
        s.nAlign = 0;
    s.nLineSpace = std::clamp(s.nLineSpace, int32_t(kMinLineSpace), int32_t(kMaxLineSpace));
    s.color.a = 0xFFFF;
}

// Fills the settings for a new layer from the profile, which ConfirmTextLayer writes. A face that
// is not installed is replaced by the system's interface font if that has a name. Size and line
// spacing are taken as read and brought into range by the ClampTextSet call at the end.
void CTextTool::LoadDefaults(TEXT_SET& s) const
{
    std::memset(&s, 0, sizeof s);
    wxString face;
    g_Data.GetProfileString(kSection, "Font", kDefaultFace, face);
    if (!HasFontFace(face) && m_guiFace) {
        const wxString own = m_guiFace();
        if (!own.empty())
            face = own;
    }
    CopyCut(s.szFaceName, TEXT_SET::kFaceLength, face.wc_str());
    s.nSize = g_Data.GetProfileInt(kSection, "Size", kDefaultSize);
    s.bBold = uint8_t(g_Data.GetProfileInt(kSection, "Bold", 0) != 0);
    s.bItalic = uint8_t(g_Data.GetProfileInt(kSection, "Italic", 0) != 0);
    s.bUnderline = uint8_t(g_Data.GetProfileInt(kSection, "Underline", 0) != 0);
    const int align = g_Data.GetProfileInt(kSection, "Alignment", 0);
    s.nAlign = uint8_t(align >= 0 && align <= 2 ? align : 0);
    s.color.b = uint16_t(std::clamp(g_Data.GetProfileInt(kSection, "B", 0), 0, 0xFFFF));
    s.color.g = uint16_t(std::clamp(g_Data.GetProfileInt(kSection, "G", 0), 0, 0xFFFF));
    s.color.r = uint16_t(std::clamp(g_Data.GetProfileInt(kSection, "R", 0), 0, 0xFFFF));
    s.nLineSpace = g_Data.GetProfileInt(kSection, "Linespace", kDefaultLineSpace);
    s.bAntialias = uint8_t(g_Data.GetProfileInt(kSection, "Antialias", 1) != 0);
    ClampTextSet(s);
}

// How many times larger than its final size a glyph is drawn before Reduce averages it down; small
// text gets the most samples. Size 20 is drawn at 80 pixels and reduced by 4, size 30 at 60 and
// reduced by 2, and size 50 or more, or text without antialiasing, is drawn at its own size.
int CTextTool::RenderScale(const TEXT_SET& s)
{
    if (!s.bAntialias || s.nSize >= 50)
        return 1;
    return s.nSize >= 25 ? 2 : 4;
}

bool CTextTool::CreateFont(wxFont* font, const TEXT_SET& s)
{
    const int pixels = s.nSize * RenderScale(s);
    wxFontInfo info(pixels);
    // Underlining stays off in the font even when the setting is on: RenderGlyph fills the line
    // itself after the reduction, so both together would give two lines.
    info.Family(wxFONTFAMILY_DEFAULT).Italic(s.bItalic != 0).Bold(s.bBold != 0).Underlined(false);
    info.FaceName(wxString(s.szFaceName)).Encoding(wxFONTENCODING_DEFAULT);
    *font = wxFont(info);
    return font->IsOk();
}

// Keeps m_Font and m_nRenderSize in step with the settings. It has to run after a change of face,
// size, bold, italic or antialiasing and before UpdateText(true); otherwise glyphs drawn at the
// old scale would be reduced by the new factor.
void CTextTool::OnFontChanged()
{
    if (const TEXT_SET* s = Settings()) {
        CreateFont(&m_Font, *s);
        m_nRenderSize = s->nSize * RenderScale(*s);
    }
}

// ---- layers ----

bool CTextTool::CreateNewTextLayer(wxPoint p)
{
    if (!m_pDoc)
        return false;
    wxSharedPtr<COVLayer> layer = CreateLayerByClassID(LAYER_CLASS_TEXT);
    // A small transparent bitmap gives the layer valid pixels before other code can find it in the
    // document; Layout returns the same 8 by 8 size for empty text.
    if (!layer || !layer->m_Bmp.Create(8, 8))
        return false;
    std::memset(static_cast<void*>(layer->m_Bmp.GetBuffer()), 0, layer->m_Bmp.m_nbyteSize);
    auto* text = static_cast<CTextLayer*>(layer.get());
    sscpy(layer->m_szName, COVLayer::kNameLength, ToolText("text"));
    layer->m_x = p.x;
    layer->m_y = p.y;
    layer->m_bFloating = 1;
    layer->m_bVisible = 1;
    LoadDefaults(text->m_TextSet);
    {
        wxMutexLocker lock(m_pDoc->m_Lock);
        // The clamp keeps the position valid for any current index: -1 gives 0, and the topmost
        // layer gives the end of the list.
        const int index = std::clamp(m_pDoc->m_nCurLayer + 1, 0, int(m_pDoc->m_rgpLayers.size()));
        m_pDoc->m_rgpLayers.insert(m_pDoc->m_rgpLayers.begin() + index, layer);
        m_pDoc->m_nCurLayer = index;
        m_pDoc->m_bModified = true;
    }
    // Set before OnFontChanged and UpdateText, since both reach the settings through m_pLayer and
    // do nothing without it.
    m_pLayer = layer;
    m_bNewLayer = true;
    m_bNewSinceConfirm = true;
    m_bBackup = false;
    m_rgChars.clear();
    m_nPos = 0;
    OnFontChanged();
    UpdateText(false);
    return true;
}

// Searches from the top down, so the uppermost of overlapping text layers wins. The test uses the
// whole bitmap rectangle in document pixels, so a click between letters also hits.
wxSharedPtr<COVLayer> CTextTool::GetLayerUnderPoint(wxPoint p) const
{
    if (!m_pDoc)
        return wxSharedPtr<COVLayer>();
    wxMutexLocker lock(m_pDoc->m_Lock);
    // The bottom layer never counts.
    for (size_t i = m_pDoc->m_rgpLayers.size(); i-- > 1;) {
        const wxSharedPtr<COVLayer>& layer = m_pDoc->m_rgpLayers[i];
        if (layer && layer->m_nClassID == LAYER_CLASS_TEXT &&
            wxRect(layer->m_x, layer->m_y, int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight)).Contains(p))
            return layer;
    }
    return wxSharedPtr<COVLayer>();
}

// Takes the snapshot that RestoreLayer returns to: pixels, position, string and settings.
// m_bBackup is true only if the pixels could be copied, so a failed copy turns a later restore
// into a no-op rather than a partial one.
void CTextTool::BackupLayer()
{
    CTextLayer* layer = GetTextLayer();
    m_bBackup = layer && m_backupBmp.DuplicateFrom(&layer->m_Bmp);
    if (!m_bBackup)
        return;
    m_backupPos = wxPoint(layer->m_x, layer->m_y);
    std::memcpy(m_backupText, layer->m_szText, sizeof m_backupText);
    m_backupSet = layer->m_TextSet;
}

// Puts the snapshot back and uses it up, so a second call does nothing. A layer still marked new
// has no earlier state to return to and is left alone.
void CTextTool::RestoreLayer()
{
    CTextLayer* layer = GetTextLayer();
    if (!layer || m_bNewLayer || !m_bBackup)
        return;
    {
        wxMutexLocker lock(layer->m_Lock);
        // The swap moves the edited pixels into the backup image, which is freed below. The
        // layer's own image object stays in place, so looking the layer up by the address of m_Bmp
        // still works.
        layer->m_Bmp.Swap(m_backupBmp);
        layer->m_x = m_backupPos.x;
        layer->m_y = m_backupPos.y;
        std::memcpy(layer->m_szText, m_backupText, sizeof m_backupText);
        layer->m_TextSet = m_backupSet;
    }
    m_backupBmp.Free();
    m_bBackup = false;
    if (m_pDoc)
        m_pDoc->m_bModified = true;
}

void CTextTool::PickLayer(const wxSharedPtr<COVLayer>& layer)
{
    m_pLayer = layer;
    m_bNewLayer = false;
    m_bNewSinceConfirm = false;
    // The snapshot has to come before CopyAllChars, which clamps the settings and redraws the
    // bitmap; taken later it would hold the redrawn layer.
    BackupLayer();
    CopyAllChars();
    // A picked layer counts as changed at once, so leaving the tool asks about it even if nothing
    // was typed.
    m_bChanged = true;
}

// Rebuilds the character list from the layer's string, puts the caret behind the last character
// and redraws everything. Control characters other than line breaks are skipped, so the string
// written back by UpdateText may be shorter than the one read.
void CTextTool::CopyAllChars()
{
    CTextLayer* layer = GetTextLayer();
    if (!layer)
        return;
    // Stored settings come from files: made usable before they are used.
    ClampTextSet(layer->m_TextSet);
    // The scan below stops at a zero, so one is forced into the last place before it starts.
    layer->m_szText[CTextLayer::kTextLength - 1] = 0;
    m_rgChars.clear();
    for (const wchar_t* c = layer->m_szText; *c && int(m_rgChars.size()) < kMaxLoaded; ++c) {
        if (*c <= 31 && !IsBreak(*c))
            continue;
        auto ch = std::make_shared<_CHAR_>();
        ch->code = *c;
        ch->printable = !IsBreak(*c);
        m_rgChars.push_back(ch);
    }
    m_nPos = int(m_rgChars.size());
    OnFontChanged();
    UpdateText(true);
}

void CTextTool::ResetChars()
{
    m_rgChars.clear();
    m_nPos = 0;
    UpdateText(false);
}

// Inserts a character at the caret and moves the caret behind it. It is refused without a layer or
// at kMaxChars. The other glyphs are kept, so UpdateText(false) draws just the new one and any
// that had failed before.
bool CTextTool::AddChar(wchar_t ch)
{
    if (!m_pLayer || int(m_rgChars.size()) >= kMaxChars)
        return false;
    m_bChanged = true;
    auto c = std::make_shared<_CHAR_>();
    c->code = ch;
    c->printable = !IsBreak(ch);
    m_nPos = std::clamp(m_nPos, 0, int(m_rgChars.size()));
    m_rgChars.insert(m_rgChars.begin() + m_nPos, c);
    ++m_nPos;
    UpdateText(false);
    return true;
}

// Removes the character at i; an index outside the list, such as Delete with the caret at the end,
// is ignored. The caret is only pulled back if it would lie past the end, so after Delete it
// stands on the character that followed.
void CTextTool::DeleteChar(int i)
{
    if (i < 0 || i >= int(m_rgChars.size()))
        return;
    m_rgChars.erase(m_rgChars.begin() + i);
    m_nPos = std::min(m_nPos, int(m_rgChars.size()));
    UpdateText(false);
    m_bChanged = true;
}

// Inserts the clipboard text at the caret through AddChar, so each character is subject to the
// same limit and whatever exceeds it is dropped.
void CTextTool::Paste()
{
    if (!m_pLayer || !m_clipboard)
        return;
    const wxString text = m_clipboard();
    for (wxUniChar c : text) {
        const wchar_t ch = wchar_t(c.GetValue());
        // Other control characters would be invisible and unplaceable.
        if ((ch > 31 && ch != 127) || IsBreak(ch))
            AddChar(ch);
    }
}

// ---- rendering ----

bool CTextTool::RenderGlyph(_CHAR_& c, const TEXT_SET& s) const
{
    c.glyph.Free();
    const wchar_t text[2] = {c.code, 0};
    CQuorinImage8 full;
    if (!m_render || !m_render(m_Font, m_nRenderSize, text, &full) || !full.GetBuffer() || full.m_nWidth == 0 ||
        full.m_nHeight == 0 || !Reduce(full, RenderScale(s), &c.glyph)) {
        c.glyph.Free();
        return false;
    }
    if (s.bUnderline) {
        const unsigned h = c.glyph.m_nHeight;
        // The underline is a sixteenth of the glyph's height but at least one row: 40 rows give 2,
        // 20 rows give 1. It spans the glyph's full width, so the lines of neighbouring letters
        // join.
        const unsigned rows = std::max(1u, h / 16);
        for (unsigned y = h - rows; y < h; ++y)
            std::fill_n(c.glyph.GetRow(y), c.glyph.m_nWidth, CPixel8{255, 255, 255, 255});
    }
    return true;
}

// Places the characters relative to the layer's corner and returns the bitmap size, at least 8 by
// 8. Glyphs are set side by side; a break ends its line and belongs to it, with width 0 and the
// font size as height so that the caret can stand on it. Lines are stored as inclusive index
// ranges, which alignment and caret movement use.
wxSize CTextTool::Layout(const TEXT_SET& s)
{
    m_rgLines.clear();
    const int count = int(m_rgChars.size());
    int penX = 0, penY = 0, lineHeight = 0, lineStart = 0;
    int width = 8, height = 8;
    for (int i = 0; i < count; ++i) {
        _CHAR_& c = *m_rgChars[size_t(i)];
        c.x = penX;
        c.y = penY;
        if (c.printable) {
            const bool has = c.glyph.GetBuffer() != nullptr;
            c.width = has ? int(c.glyph.m_nWidth) : 0;
            c.height = has ? int(c.glyph.m_nHeight) : 0;
            penX += c.width;
            lineHeight = std::max(lineHeight, c.height);
            width = std::max(width, penX);
            height = std::max(height, penY + lineHeight);
            continue;
        }
        c.width = 0;
        c.height = s.nSize;
        const int g = lineHeight > 0 ? lineHeight : s.nSize;
        penY += g + g * s.nLineSpace / 100;
        // Room for the line after the break is reserved even if nothing follows, so a caret behind
        // a final break lies inside the bitmap.
        height = std::max(height, penY + s.nSize);
        m_rgLines.push_back({lineStart, i});
        lineStart = i + 1;
        penX = 0;
        lineHeight = 0;
    }
    // After a final break lineStart equals count, which is no valid index; the minimum makes the
    // last range start on the break itself. Code that reads m_rgLines can thus index m_rgChars
    // without a test.
    if (count > 0)
        m_rgLines.push_back({std::min(lineStart, count - 1), count - 1});
    if (s.nAlign == 1 || s.nAlign == 2) {
        for (const _LINE_& line : m_rgLines) {
            if (line.first == line.last && count < 2)
                continue;
            const _CHAR_& last = *m_rgChars[size_t(line.last)];
            // The room left on the line is the total width less the line's own extent. With a
            // width of 100 and a line from 0 to 60 it is 40: centring moves the line by 20, right
            // alignment by 40.
            int free = width - (last.x + last.width) + m_rgChars[size_t(line.first)]->x;
            if (s.nAlign == 1)
                free /= 2;
            for (int i = line.first; i <= line.last; ++i)
                m_rgChars[size_t(i)]->x += free;
        }
    }
    return wxSize(width, height);
}

// Rebuilds the layer from the character list and the settings. With all set, each printable glyph
// is drawn again, as a change of face, size or style needs; without it only missing glyphs are
// drawn, which is enough for inserting, deleting, colour, alignment and spacing. If the new bitmap
// cannot be created, the layer keeps its old picture and string.
void CTextTool::UpdateText(bool all)
{
    CTextLayer* layer = GetTextLayer();
    if (!layer)
        return;
    const TEXT_SET& s = layer->m_TextSet;
    for (const auto& c : m_rgChars)
        if (c->printable && (all || !c->glyph.GetBuffer()))
            RenderGlyph(*c, s);
    const wxSize size = Layout(s);
    CQuorinImage16 image;
    if (!image.Create(unsigned(size.x), unsigned(size.y)))
        return;
    std::memset(static_cast<void*>(image.GetBuffer()), 0, image.m_nbyteSize);
    for (const auto& c : m_rgChars) {
        if (!c->printable || !c->glyph.GetBuffer())
            continue;
        for (int gy = 0; gy < int(c->glyph.m_nHeight); ++gy) {
            const int y = c->y + gy;
            if (y < 0 || y >= size.y)
                continue;
            const CPixel8* from = c->glyph.GetRow(unsigned(gy));
            CPixel16* to = image.GetRow(unsigned(y));
            for (int gx = 0; gx < int(c->glyph.m_nWidth); ++gx) {
                const int x = c->x + gx;
                const unsigned coverage = from[gx].g;
                if (coverage == 0 || x < 0 || x >= size.x)
                    continue;
                CPixel16 p = s.color;
                // The square root raises partial coverage, which strengthens thin strokes and soft
                // edges: 64 of 255 becomes about half opacity instead of a quarter, while 0 and
                // 255 keep their meaning.
                p.a = uint16_t(std::sqrt(coverage / 255.0) * 65535);
                // The pixel is replaced, not blended, so where glyphs overlap under negative line
                // spacing the later character wins.
                to[x] = p;
            }
        }
    }
    {
        // The bitmap is composed outside the lock and only swapped in under it, so the lock is
        // held briefly and other holders of it see a finished picture. The old pixels are freed
        // with the local image.
        wxMutexLocker lock(layer->m_Lock);
        layer->m_Bmp.Swap(image);
    }
    if (m_pDoc)
        m_pDoc->m_bModified = true;
    // The whole buffer is cleared and the copy stops one short of its length, so the string stays
    // terminated and no remains of a longer text follow it.
    std::fill(std::begin(layer->m_szText), std::end(layer->m_szText), wchar_t(0));
    for (size_t i = 0; i < m_rgChars.size() && i + 1 < size_t(CTextLayer::kTextLength); ++i)
        layer->m_szText[i] = m_rgChars[i]->code;
    if (m_pEditView && g_pMainWindow) {
        const wxPoint below(layer->m_x, layer->m_y + int(layer->m_Bmp.m_nHeight) + kFocusBelow);
        g_pMainWindow->MoveFocusPos(m_pEditView->ClientToTop(LogicToScreen(below)));
    }
    SetRedrawFlag();
}

// ---- caret ----

void CTextTool::ChangeCursorPosByPoint(wxPoint p)
{
    if (!m_pLayer || m_rgLines.empty())
        return;
    const wxPoint r = p - wxPoint(m_pLayer->m_x, m_pLayer->m_y);
    const int size = Settings() ? Settings()->nSize : 1;
    size_t line = m_rgLines.size() - 1;
    if (r.y <= 0) {
        line = 0;
    } else {
        for (size_t i = 0; i < m_rgLines.size(); ++i) {
            const _CHAR_& first = *m_rgChars[size_t(m_rgLines[i].first)];
            int bottom;
            if (i + 1 < m_rgLines.size()) {
                // A line reaches down to the top of the next, so a click in the gap between two
                // lines belongs to the upper one.
                bottom = m_rgChars[size_t(m_rgLines[i + 1].first)]->y;
            } else {
                const _CHAR_& last = *m_rgChars[size_t(m_rgLines[i].last)];
                bottom = last.y + last.height;
            }
            // A line of glyphs that could not be drawn has no height of its own; the font size
            // makes it clickable.
            if (bottom <= first.y)
                bottom = first.y + size;
            if (r.y >= first.y && r.y < bottom) {
                line = i;
                break;
            }
        }
    }
    const _LINE_& l = m_rgLines[line];
    // This is the result when no character is hit: the line's first index left of the layer,
    // otherwise its last. The last index is therefore left out of the search below.
    m_nPos = r.x < 0 ? l.first : l.last;
    if (r.x >= 0)
        for (int i = l.first; i < l.last; ++i) {
            const _CHAR_& c = *m_rgChars[size_t(i)];
            // The hit area is shifted 5 pixels to the left, so a click near a letter's right edge
            // selects the next one: a glyph at 20 that is 15 wide answers from 15 to 30.
            if (c.x - 5 <= r.x && r.x <= c.x + c.width - 5) {
                m_nPos = i;
                break;
            }
        }
    SetRedrawFlag();
}

// ---- confirming ----

void CTextTool::ConfirmTextLayer()
{
    // Read before m_bNewLayer is cleared, because the history step differs between an added layer
    // and a changed one.
    const bool wasNew = m_bNewLayer;
    m_bChanged = false;
    m_bNewSinceConfirm = false;
    CTextLayer* layer = GetTextLayer();
    if (!layer || !m_pDoc)
        return;
    const int index = m_pDoc->GetLayerIndexByImage(&layer->m_Bmp);
    if (m_rgChars.empty()) {
        // The raw layer pointer outlives the removal because m_pLayer still holds a reference;
        // ClearEditing drops that, so nothing may use the layer after it.
        m_pDoc->DeleteLayer(index);
        ClearEditing();
        return;
    }
    if (COVHistory* history = GetHistory())
        history->Backup(wasNew ? 255 : 12, wasNew ? 0 : index, ToolText("hisText"), false, 0, nullptr, 0);
    // A confirmed layer is no longer new: a later No keeps it.
    m_bNewLayer = false;
    // From here on a No when leaving returns to the confirmed state, not to the one found when the
    // layer was picked.
    BackupLayer();
    const TEXT_SET& s = layer->m_TextSet;
    g_Data.WriteProfileString(kSection, "Font", wxString(s.szFaceName));
    g_Data.WriteProfileInt(kSection, "Size", s.nSize);
    g_Data.WriteProfileInt(kSection, "R", s.color.r);
    g_Data.WriteProfileInt(kSection, "G", s.color.g);
    g_Data.WriteProfileInt(kSection, "B", s.color.b);
    g_Data.WriteProfileInt(kSection, "Underline", s.bUnderline);
    g_Data.WriteProfileInt(kSection, "Italic", s.bItalic);
    g_Data.WriteProfileInt(kSection, "Bold", s.bBold);
    g_Data.WriteProfileInt(kSection, "Antialias", s.bAntialias);
    g_Data.WriteProfileInt(kSection, "Alignment", s.nAlign);
    g_Data.WriteProfileInt(kSection, "Linespace", s.nLineSpace);
}

// ---- events ----

wxRect CTextTool::GetFrameOnScreen() const
{
    if (!m_pLayer)
        return wxRect();
    const int s = Settings() ? Settings()->nSize : 0;
    const wxPoint a = LogicToScreen(wxPoint(m_pLayer->m_x - s, m_pLayer->m_y - s));
    const wxPoint b = LogicToScreen(
        wxPoint(m_pLayer->m_x + int(m_pLayer->m_Bmp.m_nWidth) + s, m_pLayer->m_y + int(m_pLayer->m_Bmp.m_nHeight) + s));
    return wxRect(a, wxSize(b.x - a.x, b.y - a.y));
}

wxRect CTextTool::GetConfirmRect() const
{
    const wxRect frame = GetFrameOnScreen();
    if (frame.IsEmpty())
        return wxRect(-1, -1, -1, -1);
    // wxRect's right and bottom are the last pixels inside, so 1 is added to reach the outer edge
    // before the button's size is taken off; the button ends flush with the frame.
    return wxRect(frame.GetRight() + 1 - kConfirmSize, frame.GetBottom() + 1 - kConfirmSize, kConfirmSize,
                  kConfirmSize);
}

// With a layer being edited, the hover state from the last mouse move chooses the action: confirm,
// drag the layer from outside the frame, or place the caret. Without one, the click picks or
// creates a layer and makes it the document's current one. Each click is reported as handled.
bool CTextTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& /*event*/)
{
    if (!left || !m_pDoc)
        return true;
    const wxPoint d = ScreenToLogic(p);
    if (m_pLayer) {
        if (m_nHover == kHoverConfirm) {
            ConfirmTextLayer();
            Deselect();
        } else if (m_nHover == kHoverOutside) {
            if (!m_bMoving) {
                m_bMoving = true;
                SetMouseCapture();
                // The start of the pointer and of the layer are both kept, so each move is
                // computed from the beginning of the drag and rounding in the view conversion does
                // not add up.
                m_ptDown = d;
                m_ptDownLayer = wxPoint(m_pLayer->m_x, m_pLayer->m_y);
            }
        } else if (m_nHover == kHoverInside && !m_rgLines.empty()) {
            ChangeCursorPosByPoint(d);
        }
        return true;
    }
    if (const wxSharedPtr<COVLayer> under = GetLayerUnderPoint(d))
        PickLayer(under);
    else if (!CreateNewTextLayer(d))
        return true;
    {
        wxMutexLocker lock(m_pDoc->m_Lock);
        const int index = m_pDoc->GetLayerIndexByImage(&m_pLayer->m_Bmp);
        if (index >= 0)
            m_pDoc->m_nCurLayer = index;
    }
    // No mouse move has happened since the layer appeared, so the state is set by hand; a second
    // click in the same place then sets the caret.
    m_nHover = kHoverInside;
    UpdatePanel();
    SetRedrawFlag();
    return true;
}

// During a drag this moves the layer and leaves the hover state as it is; otherwise it updates the
// hover state that OnButtonDown acts on, along with the cursor.
bool CTextTool::OnMouseMove(wxMouseEvent& /*event*/, bool /*drag*/, wxPoint /*last*/, wxPoint p)
{
    if (m_bMoving && m_pLayer) {
        const wxPoint d = ScreenToLogic(p);
        {
            wxMutexLocker lock(m_pLayer->m_Lock);
            m_pLayer->m_x = m_ptDownLayer.x + d.x - m_ptDown.x;
            m_pLayer->m_y = m_ptDownLayer.y + d.y - m_ptDown.y;
        }
        m_bChanged = true;
        if (m_pDoc)
            m_pDoc->m_bModified = true;
        SetRedrawFlag();
        return true;
    }
    int cursor = 12;
    if (!m_pLayer) {
        m_nHover = kHoverNone;
    } else if (GetConfirmRect().Contains(p)) {
        m_nHover = kHoverConfirm;
        cursor = 9;
    } else if (GetFrameOnScreen().Contains(p)) {
        m_nHover = kHoverInside;
    } else {
        m_nHover = kHoverOutside;
        cursor = 4;
    }
    SetCursor(cursor);
    return true;
}

bool CTextTool::OnButtonUp(bool left, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (left && m_bMoving) {
        ReleaseMouseCapture();
        m_bMoving = false;
        SetRedrawFlag();
    }
    return true;
}

// Ends the drag without releasing the capture, which is already gone. The layer stays where the
// last move put it.
void CTextTool::OnLossCapture()
{
    m_bMoving = false;
    SetRedrawFlag();
}

bool CTextTool::OnDbClick(bool /*left*/, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (m_pLayer)
        ConfirmTextLayer();
    Deselect();
    return true;
}

// Types ordinary characters and carries out the editing keys. The caret is an index from 0 to
// count, where count means behind the last character.
bool CTextTool::OnChar(uint16_t key, bool special, wxKeyEvent& event)
{
    if (!special) {
        if (key != 127)
            AddChar(wchar_t(key));
        return true;
    }
    const int count = int(m_rgChars.size());
    switch (key) {
    case 8:
        if (m_nPos > 0) {
            // The index is kept because DeleteChar moves the caret only when it would pass the
            // end: with the caret at 5, character 4 goes and the caret has to become 4.
            const int at = m_nPos - 1;
            DeleteChar(at);
            m_nPos = at;
        }
        break;
    case 10:
    case 13:
        AddChar(wchar_t(key));
        break;
    case 'V':
    case 'v':
        if (event.ControlDown())
            Paste();
        else
            AddChar(wchar_t(key));
        break;
    case WXK_DELETE:
        DeleteChar(m_nPos);
        break;
    case WXK_END:
        m_nPos = count;
        break;
    case WXK_HOME:
        m_nPos = 0;
        break;
    case WXK_LEFT:
        m_nPos = std::max(0, m_nPos - 1);
        break;
    case WXK_RIGHT:
        m_nPos = std::min(count, m_nPos + 1);
        break;
    case WXK_UP:
    case WXK_DOWN:
        for (size_t i = 0; i < m_rgLines.size(); ++i) {
            const _LINE_& line = m_rgLines[i];
            if (line.first > m_nPos || m_nPos > line.last)
                continue;
            const bool up = key == WXK_UP;
            if ((up && i == 0) || (!up && i + 1 == m_rgLines.size()))
                break;
            const _LINE_& to = m_rgLines[up ? i - 1 : i + 1];
            m_nPos = std::min(to.first + (m_nPos - line.first), to.last);
            break;
        }
        break;
    case WXK_INSERT:
        if (event.ShiftDown())
            Paste();
        break;
    default:
        break;
    }
    SetRedrawFlag();
    return true;
}

// ---- panel and menus ----

bool CTextTool::ApplySize(const wxString& answer)
{
    long value = 0;
    wxString trimmed(answer);
    if (!trimmed.Trim().Trim(false).ToLong(&value) || value < kMinSize)
        return false;
    TEXT_SET* s = Settings();
    if (!s)
        return false;
    s->nSize = int32_t(std::min<long>(value, kMaxSize));
    return true;
}

void CTextTool::SetLineSpace(int percent)
{
    if (TEXT_SET* s = Settings()) {
        s->nLineSpace = std::clamp(percent, kMinLineSpace, kMaxLineSpace);
        UpdateText(false);
    }
}

// Sets the face by its index in the sorted list, the same index that the menu's command ids carry.
// Waiting comes first, since before that the list may be incomplete and unsorted.
bool CTextTool::ApplyFont(size_t index)
{
    WaitEnumFonts();
    TEXT_SET* s = Settings();
    if (!s || index >= m_rgpFonts.size())
        return false;
    CopyCut(s->szFaceName, TEXT_SET::kFaceLength, m_rgpFonts[index]->szName);
    UpdatePanel();
    OnFontChanged();
    UpdateText(true);
    return true;
}

// Turns menu and panel commands into changes of the settings; without a text layer nothing
// happens. Changes that alter the glyphs go through the rebuild step at the end, while colour and
// alignment only need the bitmap composed again from the existing glyphs.
void CTextTool::ProcessMessage(SpriteMesPtr mes)
{
    TEXT_SET* s = Settings();
    if (mes->code == SMES_MENU_COMMAND && s) {
        // The spacing ids count in steps of ten from -10: offset 0 is -10 percent, offset 3 is 20
        // percent. PopupSpaceMenu builds its items by the same rule, so the two have to change
        // together.
        const unsigned id = unsigned(mes->wparam);
        if (id >= kSpaceCommand && id < kSpaceCommand + 100)
            SetLineSpace((int(id) - int(kSpaceCommand) - 1) * 10);
        else if (id >= kFontCommand && id < kFontCommand + kMaxFonts)
            ApplyFont(id - kFontCommand);
        return;
    }
    if (mes->code != SMES_PANEL_CLICK || !s)
        return;
    bool rebuild = false;
    switch (unsigned(mes->wparam)) {
    case kItemFont:
        PopupFontMenu();
        return;
    case kItemSize: {
        wchar_t buffer[8] = {};
        swprintf(buffer, 7, L"%d", s->nSize);
        const PanelItemPtr item = m_pPanel ? m_pPanel->GetItem(kItemSize) : nullptr;
        const wxPoint at = item && m_pPanel ? m_pPanel->ClientToTop(item->rect.GetBottomRight()) : wxPoint();
        if (!GetStringFromUser(buffer, 7, ToolText("textSize"), ToolText("textSizeTip"), at) || !ApplySize(buffer))
            return;
        rebuild = true;
        break;
    }
    case kItemColour: {
        const CPixel16 picked = QuorinPickAColor(s->color);
        // A cancelled picker answers with alpha 0: the colour stays.
        if (picked.a == 0)
            return;
        s->color = picked;
        s->color.a = 0xFFFF;
        UpdatePanel();
        UpdateText(false);
        return;
    }
    case kItemUnderline:
        s->bUnderline = !s->bUnderline;
        rebuild = true;
        break;
    case kItemItalic:
        s->bItalic = !s->bItalic;
        rebuild = true;
        break;
    case kItemBold:
        s->bBold = !s->bBold;
        rebuild = true;
        break;
    case kItemAntialias:
        s->bAntialias = !s->bAntialias;
        rebuild = true;
        break;
    case kItemAlign:
        s->nAlign = uint8_t((s->nAlign + 1) % 3);
        UpdatePanel();
        UpdateText(false);
        return;
    case kItemLineSpace:
        PopupSpaceMenu();
        return;
    default:
        return;
    }
    if (rebuild) {
        m_bChanged = true;
        UpdatePanel();
        OnFontChanged();
        UpdateText(true);
    }
}

void CTextTool::SetPanelText(unsigned item, const wxString& text, int maxWidth)
{
    CQuorinImage8 icon;
    if (m_pPanel && TextIcon(text, maxWidth, &icon))
        m_pPanel->SetItemIcon(item, &icon);
}

// Shows the panel items only while a text layer is edited and brings their captions, icons and
// check marks in line with its settings.
void CTextTool::UpdatePanel()
{
    if (!m_pPanel)
        return;
    const TEXT_SET* s = m_pLayer ? Settings() : nullptr;
    for (const PANEL_ROW& row : kPanelRows)
        m_pPanel->ShowItem(row.id, s != nullptr);
    if (!s)
        return;
    wxString face(s->szFaceName);
    // Names of 16 or more characters become their first 13 and two dots, 15 in all, to suit the
    // narrow caption.
    if (face.length() >= 16)
        face = face.Left(13) + "..";
    SetPanelText(kItemFont, face, kFaceCaptionWidth);
    SetPanelText(kItemSize, wxString::Format("%dpx", s->nSize), 0);
    CQuorinImage8 swatch;
    if (swatch.Create(24, 24)) {
        // The layer colour has 16 bits per channel; g_sRGBTab gives the 8-bit display value for
        // each.
        const CPixel8 c{g_sRGBTab[s->color.b], g_sRGBTab[s->color.g], g_sRGBTab[s->color.r], 255};
        std::fill_n(swatch.GetBuffer(), swatch.m_nTotalPixel, kFrameColour);
        CBasicImageResource::FillSolidRect(&swatch, wxRect(1, 1, 22, 22), c, 255);
        m_pPanel->SetItemIcon(kItemColour, &swatch);
    }
    const auto cell = [this](size_t i) { return i < m_icons.m_images.size() ? m_icons.m_images[i] : nullptr; };
    m_pPanel->SetItemIcon(kItemUnderline, cell(0));
    m_pPanel->SetItemIcon(kItemItalic, cell(1));
    m_pPanel->SetItemIcon(kItemBold, cell(2));
    m_pPanel->CheckItem(kItemUnderline, s->bUnderline != 0);
    m_pPanel->CheckItem(kItemItalic, s->bItalic != 0);
    m_pPanel->CheckItem(kItemBold, s->bBold != 0);
    m_pPanel->SetItemIcon(kItemAlign, cell(size_t(kCellAlign + std::min<int>(s->nAlign, 2))));
    m_pPanel->SetItemIcon(kItemLineSpace, cell(kCellLineSpace));
    m_pPanel->SetItemIcon(kItemAntialias, cell(s->bAntialias ? kCellAntialias : kCellNoAntialias));
}

void CTextTool::PopupSpaceMenu()
{
    const TEXT_SET* s = Settings();
    if (!s || !m_pPanel)
        return;
    // The menu is built anew for each popup, so no check mark from an earlier spacing remains.
    SpaceMenu().Free(false);
    SpaceMenu().AddMenuItemI(nullptr, kSpaceCommand, L"-10%", nullptr, nullptr, nullptr, wxITEM_CHECK);
    for (int i = 0; i <= 7; ++i)
        SpaceMenu().AddMenuItemI(nullptr, kSpaceCommand + 1 + unsigned(i), wxString::Format("%d%%", i * 10).wc_str(),
                                 nullptr, nullptr, nullptr, wxITEM_CHECK);
    // Integer division picks the item at or nearest towards zero: 20 percent checks offset 3, and
    // 25, which has no item, checks the same one.
    SpaceMenu().CheckItem(unsigned(int(kSpaceCommand) + 1 + s->nLineSpace / 10), true);
    SpaceMenu().m_pOwner = m_pEditView;
    const PanelItemPtr item = m_pPanel->GetItem(kItemLineSpace);
    if (item && m_pEditView && m_pEditView->m_pTopWnd)
        m_pEditView->m_pTopWnd->PopupMenu(&SpaceMenu(), m_pPanel->ClientToTop(item->rect.GetBottomRight()), true,
                                          true, m_pEditView);
}

// ---- font list ----

void CTextTool::EnumerateFonts(const std::function<bool()>& stop)
{
    for (const wxString& face : ListFontFaces(stop)) {
        if (stop && stop())
            return;
        AddFont(face);
    }
    if (!stop || !stop())
        SortFont();
}

bool CTextTool::AddFont(const wxString& name)
{
    // On Windows a leading @ marks the vertical variant of a face, and on macOS a leading dot
    // marks a private system face; neither is offered in the menu.
    if (name.empty() || name[0] == '.' || name[0] == '@')
        return false;
    auto font = std::make_shared<_FONT_>();
    CopyCut(font->szName, TEXT_SET::kFaceLength, name.wc_str());
    m_rgpFonts.push_back(font);
    return true;
}

bool CTextTool::CompareFontsName(const std::shared_ptr<_FONT_>& a, const std::shared_ptr<_FONT_>& b)
{
    return std::wcscmp(a->szName, b->szName) < 0;
}

bool CTextTool::SortFont()
{
    if (m_rgpFonts.empty())
        return false;
    std::sort(m_rgpFonts.begin(), m_rgpFonts.end(), CompareFontsName);
    return true;
}

// Draws a sample for each font and adds it to the menu. A font that cannot be drawn gets no item,
// but the ids still follow the list index, so ApplyFont finds the right face despite the gaps.
bool CTextTool::PrepareFontMenu()
{
    GetFontMenu().Free(false);
    const wxFont keep = m_Font;
    const int keepSize = m_nRenderSize;
    for (size_t i = 0; i < m_rgpFonts.size() && i < kMaxFonts; ++i) {
        _FONT_& font = *m_rgpFonts[i];
        TEXT_SET s{};
        CopyCut(s.szFaceName, TEXT_SET::kFaceLength, font.szName);
        s.bAntialias = 1;
        s.nSize = CBasicImageResource::GetDefaultFontSize();
        wxFont made;
        CQuorinImage8 drawn, reduced;
        if (!CreateFont(&made, s) ||
            !m_render(made, s.nSize * RenderScale(s), kSample, &drawn) || drawn.m_nWidth == 0 || drawn.m_nHeight == 0)
            continue;
        // The sample is cut at 200 pixels and reduced by 4, so it is 16 to 50 wide. Its height is
        // a quarter with a floor of 16, and 20 from 80 up: 60 gives 16, 76 gives 19, 120 gives 20.
        const int w = std::min(int(drawn.m_nWidth), kSampleWidth), h = int(drawn.m_nHeight);
        const int rh = h < 80 ? std::max(16, h / 4) : 20;
        if (!FastSubSampleResize(&drawn, &reduced, std::max(16, w / 4), rh, 4, wxRect(0, 0, w, h)))
            continue;
        for (unsigned p = 0; p < reduced.m_nTotalPixel; ++p)
            reduced.GetBuffer()[p] = CPixel8{0, 0, 0, reduced.GetBuffer()[p].r};
        // The sample stays in the font entry, where its presence also tells PopupFontMenu that
        // this font has a menu item.
        font.sample.Swap(reduced);
        GetFontMenu().AddMenuItemI(nullptr, kFontCommand + unsigned(i), font.szName, &font.sample, nullptr, nullptr,
                                wxITEM_CHECK);
    }
    m_Font = keep;
    m_nRenderSize = keepSize;
    return GetFontMenu().PrepareItems();
}

// Makes the font list usable for the caller: it waits until the enumeration has ended and builds
// the menu the first time. Later calls find no thread and a prepared menu and return at once.
void CTextTool::WaitEnumFonts()
{
    CTextToolHelpThread* thread = nullptr;
    {
        wxMutexLocker lock(m_Lock);
        std::swap(thread, m_pThread);
    }
    // Joined without the lock held.
    if (thread) {
        thread->Wait();
        delete thread;
    }
    if (!m_bFontsPrepared) {
        m_bFontsPrepared = true;
        PrepareFontMenu();
    }
}

void CTextTool::PopupFontMenu()
{
    WaitEnumFonts();
    const TEXT_SET* s = Settings();
    GetFontMenu().ClearCheck();
    // Face names are compared without regard to case, so a stored name spelled differently still
    // gets its check mark.
    for (size_t i = 0; s && i < m_rgpFonts.size() && i < kMaxFonts; ++i)
        if (m_rgpFonts[i]->sample.GetBuffer() && wxString(m_rgpFonts[i]->szName).IsSameAs(s->szFaceName, false))
            GetFontMenu().CheckItem(kFontCommand + unsigned(i), true);
    GetFontMenu().m_pOwner = m_pEditView;
    const PanelItemPtr item = m_pPanel ? m_pPanel->GetItem(kItemFont) : nullptr;
    if (item && m_pEditView && m_pEditView->m_pTopWnd)
        m_pEditView->m_pTopWnd->PopupMenu(&GetFontMenu(), m_pPanel->ClientToTop(item->rect.GetBottomRight()), true, true,
                                          m_pEditView);
}

// ---- drawing ----

bool CTextTool::OnRender(CQuorinImage8* canvas, unsigned /*now*/)
{
    if (!canvas || !canvas->GetBuffer())
        return false;
    std::memset(canvas->GetBuffer(), 0, canvas->m_nbyteSize);
    m_rcConfirm = wxRect(-1, -1, -1, -1);
    const TEXT_SET* s = m_pLayer ? Settings() : nullptr;
    if (!s)
        return true;
    const wxRect frame = GetFrameOnScreen();
    CBasicImageResource::FillSolidRect(canvas, wxRect(frame.x, frame.y, frame.width, 1), kFrameColour, 255);
    CBasicImageResource::FillSolidRect(canvas, wxRect(frame.x, frame.GetBottom(), frame.width, 1), kFrameColour, 255);
    CBasicImageResource::FillSolidRect(canvas, wxRect(frame.x, frame.y, 1, frame.height), kFrameColour, 255);
    CBasicImageResource::FillSolidRect(canvas, wxRect(frame.GetRight(), frame.y, 1, frame.height), kFrameColour, 255);

    const int count = int(m_rgChars.size());
    if (count > 0 && m_nPos >= 0) {
        wxRect cell;
        const int half = s->nSize / 2;
        // The caret covers the character it stands before. Breaks and undrawn glyphs have no
        // width, so half the font size is used instead.
        if (m_nPos < count) {
            const _CHAR_& c = *m_rgChars[size_t(m_nPos)];
            cell = wxRect(c.x, c.y, c.width > 0 ? c.width : half, c.height);
        } else {
            const _CHAR_& c = *m_rgChars[size_t(count - 1)];
            if (c.printable) {
                cell = wxRect(c.x + c.width, c.y, c.width > 0 ? c.width : half, c.height);
            } else {
                const int lw = int(m_pLayer->m_Bmp.m_nWidth);
                // Behind a final break there is no character to stand on, so the start of the new
                // line follows from the alignment: in a layer 100 wide with size 20 the block is
                // 10 wide and starts at 0, 45 or 90.
                const int x = s->nAlign == 1 ? (lw - half) / 2 : s->nAlign == 2 ? lw - half : 0;
                cell = wxRect(x, c.y + c.height + s->nSize * s->nLineSpace / 100, half, s->nSize);
            }
        }
        const wxPoint origin(m_pLayer->m_x, m_pLayer->m_y);
        const wxPoint a = LogicToScreen(origin + cell.GetTopLeft());
        const wxPoint b = LogicToScreen(origin + cell.GetTopLeft() + wxPoint(cell.width, cell.height));
        // When zoomed far out both corners can fall on the same pixel; the minimum of 1 keeps the
        // caret visible.
        CBasicImageResource::FillSolidRect(canvas, wxRect(a, wxSize(std::max(1, b.x - a.x), std::max(1, b.y - a.y))),
                                           kWhite, 255);
    }
    m_rcConfirm = GetConfirmRect();
    CBasicImageResource::FillSolidRect(canvas, m_rcConfirm, kBlack, 255);
    if (m_icons.m_images.size() > size_t(kConfirmCell))
        CBasicImageResource::BlendImage(canvas, m_icons.m_images[kConfirmCell], m_rcConfirm.GetRight() + 1 - 20,
                                        m_rcConfirm.GetBottom() + 1 - 20, true, wxRect(), 256);
    return true;
}
