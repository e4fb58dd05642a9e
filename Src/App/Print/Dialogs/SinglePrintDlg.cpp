/*
 * Fits one picture to the paper in inches, shows it on a drawn sheet and prints it. OnInitDialog
 * runs the page setup, then derives the largest size the paper allows from the picture's
 * proportions. Edits arrive in ProcessMessage and go through OnFieldChanged to CheckAndUpdateSize,
 * which derives the other side; alignment choices come back there as menu commands. Preview and
 * print rectangles are computed from the same size, paper and alignment members, so both show one
 * layout.
 */
#include "SinglePrintDlg.h"

#include <algorithm>
#include <cwchar>

#include "BasicImageResource.h"
#include "EditSprite.h"
#include "ImageCodec.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "WaitCursor.h"

namespace {

constexpr int kMenuZ = 201;
constexpr int kFieldChars = 8;
constexpr int kReadChars = 32;
constexpr double kPrintPixelsPerInch = 300.0;
// Typed sizes at or below this are ignored.
constexpr double kSmallest = 0.1;
constexpr CPixel8 kSheetGrey{230, 230, 230, 255};
constexpr int kSrgb = 1;

// String table keys, indexed by the alignment value in the same order that Offset uses: 0 start, 1
// centre, 2 end.
const char* const kAlignH[] = {"Left", "Center", "Right"};
const char* const kAlignV[] = {"Top", "Center", "Bottom"};

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// Cuts towards zero instead of rounding, so 5.337 becomes 533 and then 5.33. Rounding up could
// lift a side above the limit it was just held to.
double Truncate2(double v) { return int(v * 100) / 100.0; }

// The offset of a side of `size` aligned 0 at the start, 1 centred, 2 at the
// end of `room`.
double Offset(int align, double room, double size)
{
    // With a room of 8 and a size of 5 the results are 0, 1.5 and 3.
    return align == 0 ? 0 : align == 1 ? (room - size) / 2 : room - size;
}

} // namespace

CSinglePrintDlg::CSinglePrintDlg() : m_Print(this)
{
    m_bRecordHistory = false;
    // Both steps are public and can be replaced before the dialog opens. An empty page setup makes
    // OnInitDialog fail, and an empty print run makes PrintNow return PRINT_FAILED.
    m_pageSetup = [](CPrintManage& manage) { return manage.SetPrinter(); };
    m_runPrint = [](CPrintManage& manage) { return manage.OnPrint(); };
}

CSinglePrintDlg::~CSinglePrintDlg() = default;

bool CSinglePrintDlg::OnInitDialog()
{
    // Width and height are divisors in the size formulas further down, so an empty picture has to
    // be turned away before any of them runs.
    if (!m_pSource || !m_Image.GetBuffer() || m_Image.m_nWidth == 0 || m_Image.m_nHeight == 0)
        return false;
    // Page setup comes before the base class initialises and before the paper size is read below,
    // so a refusal ends the dialog early.
    if (!m_pageSetup || !m_pageSetup(m_Print))
        return false;
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    for (unsigned id : {kWidthId, kHeightId})
        if (auto* field = dynamic_cast<CEditSprite*>(GetDlgItem(id))) {
            // The filter keeps out signs and letters but not a second point; wcstod in
            // OnFieldChanged then reads "1.2.3" as 1.2.
            field->SetInputFilter(CEditSprite::FILTER_ALLOWED, L"0123456789.");
            // Room for the terminator: the field keeps one character less.
            field->SetMaxLength(kFieldChars + 1);
        } else {
            return false;
        }
    CMessageSprite* preview = GetDlgItem(kPreviewId);
    if (!preview || !GetDlgItem(kAlignHId) || !GetDlgItem(kAlignVId))
        return false;
    if (!m_Menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_Menu.m_bVisible = false;
    // The preview control only lends its rectangle. It is hidden because RenderBaseLayer paints
    // the sheet at that place.
    preview->ShowSprite(false);
    double paperW = 0, paperH = 0;
    m_Print.GetPaperSize(paperW, paperH);
    if (paperW <= 0 || paperH <= 0)
        return false;
    const double W = m_Image.m_nWidth, H = m_Image.m_nHeight;
    {
        wxMutexLocker lock(m_mutex);
        m_rcPreview = preview->m_rect;
        m_dPaperW = paperW;
        m_dPaperH = paperH;
        // Compares the proportions by cross-multiplying. For a 3000 x 2000 picture on 8 x 10
        // paper, 10 * 3000 exceeds 2000 * 8, so the width is the limit: 8 wide and 2000 * 8 / 3000
        // = 5.33 high.
        if (paperH * W <= H * paperW) {
            m_dMaxW = paperH * W / H;
            m_dMaxH = paperH;
        } else {
            m_dMaxW = paperW;
            m_dMaxH = H * paperW / W;
        }
        m_dWidth = m_dMaxW;
        m_dHeight = m_dMaxH;
    }
    // Mode 2 truncates the starting size and fills both fields. It locks the mutex itself, which
    // is why the block above ends first.
    CheckAndUpdateSize(2);
    UpdateInterface();
    return true;
}

void CSinglePrintDlg::SetField(unsigned id, double value)
{
    // %g drops trailing zeros, so 8.00 is shown as 8 and 5.50 as 5.5, which suits the short
    // fields.
    std::wstring text = wxString::Format("%g", value).Left(kReadChars).ToStdWstring();
    // Written text is not reported as typed.
    if (auto* field = dynamic_cast<CDialogControl*>(GetDlgItem(id)))
        field->SetValue(text.data());
}

// The leading side is the height in mode 0 and the width otherwise; it is capped first and the
// other side follows from it.
void CSinglePrintDlg::CheckAndUpdateSize(int which)
{
    const double W = m_Image.m_nWidth, H = m_Image.m_nHeight;
    {
        wxMutexLocker lock(m_mutex);
        if (which == 0) {
            m_dHeight = std::min(m_dHeight, m_dMaxH);
            m_dWidth = W * m_dHeight / H;
        } else {
            m_dWidth = std::min(m_dWidth, m_dMaxW);
            m_dHeight = H * m_dWidth / W;
        }
        // Truncation waits until both sides are derived, so the second is not computed from a
        // shortened first. A 3000 x 2000 picture 5 wide gives 3.333 high, stored as 3.33.
        m_dWidth = Truncate2(m_dWidth);
        m_dHeight = Truncate2(m_dHeight);
    }
    // Mode 0 writes the width alone and mode 1 the height alone.
    if (which != 1)
        SetField(kWidthId, m_dWidth);
    if (which != 0)
        SetField(kHeightId, m_dHeight);
    SetRedrawFlag();
}

void CSinglePrintDlg::UpdateInterface()
{
    // The alignment members are public, so the clamp keeps an index set from outside within the
    // three labels.
    if (auto* h = dynamic_cast<CSButton*>(GetDlgItem(kAlignHId)))
        h->SetText(Text(kAlignH[std::clamp(m_nAlignH, 0, 2)]));
    if (auto* v = dynamic_cast<CSButton*>(GetDlgItem(kAlignVId)))
        v->SetText(Text(kAlignV[std::clamp(m_nAlignV, 0, 2)]));
    SetRedrawFlag();
}

void CSinglePrintDlg::PopAlignMenu(bool horizontal)
{
    // One menu serves both buttons, so its rows are built again on each call. A command id is the
    // base plus the row, and ProcessMessage subtracts the base again: 302 gives vertical alignment
    // 2.
    m_Menu.Free(false);
    for (unsigned k = 0; k < 3; ++k)
        m_Menu.AddMenuItemI(nullptr, (horizontal ? kAlignHCommand : kAlignVCommand) + k,
                            Text(horizontal ? kAlignH[k] : kAlignV[k]), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_Menu.m_pOwner = this;
    CMessageSprite* button = GetDlgItem(horizontal ? kAlignHId : kAlignVId);
    if (!m_pTopWnd || !button)
        return;
    // GetRight is the last column inside the button, so one more opens the menu just beside it.
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&m_Menu, ClientToTop(wxPoint(r.GetRight() + 1, r.y)), true, true, this);
}

void CSinglePrintDlg::OnFieldChanged(unsigned id)
{
    auto* field = dynamic_cast<CDialogControl*>(GetDlgItem(id));
    if (!field)
        return;
    wchar_t text[kReadChars + 1] = {};
    field->GetValueString(text, kReadChars + 1, 0);
    wchar_t* end = nullptr;
    double value = std::wcstod(text, &end);
    // Text without a leading number leaves end at the start. Typing 0.5 passes through "0" and
    // "0.", and both leave the earlier size in force.
    if (end == text || value <= kSmallest)
        return;
    const double W = m_Image.m_nWidth, H = m_Image.m_nHeight;
    if (id == kWidthId) {
        {
            wxMutexLocker lock(m_mutex);
            m_dWidth = std::min(value, m_dMaxW);
            m_dHeight = H * m_dWidth / W;
        }
        CheckAndUpdateSize(1);
        return;
    }
    const bool limited = value > m_dMaxH;
    {
        wxMutexLocker lock(m_mutex);
        m_dHeight = std::min(value, m_dMaxH);
        m_dWidth = W * m_dHeight / H;
    }
    CheckAndUpdateSize(limited ? 1 : 0);
}

void CSinglePrintDlg::OnBtnClicked(unsigned id)
{
    if (id == kAlignHId || id == kAlignVId)
        PopAlignMenu(id == kAlignHId);
    else
        CAlgorithmDialog::OnBtnClicked(id);
}

bool CSinglePrintDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_EDIT_CHANGED && mes->sender) {
        if (mes->sender == GetDlgItem(kWidthId))
            OnFieldChanged(kWidthId);
        else if (mes->sender == GetDlgItem(kHeightId))
            OnFieldChanged(kHeightId);
    } else if (mes->code == SMES_MENU_COMMAND) {
        // Ids outside the two ranges of three change neither alignment.
        const unsigned id = unsigned(mes->wparam);
        {
            wxMutexLocker lock(m_mutex);
            if (id >= kAlignHCommand && id < kAlignHCommand + 3)
                m_nAlignH = int(id - kAlignHCommand);
            else if (id >= kAlignVCommand && id < kAlignVCommand + 3)
                m_nAlignV = int(id - kAlignVCommand);
        }
        UpdateInterface();
    }
    // The base class gets the message too, whether or not it was used above.
    return CAlgorithmDialog::ProcessMessage(mes);
}

void CSinglePrintDlg::OnSetDefaultFocus()
{
    if (CMessageSprite* width = GetDlgItem(kWidthId); width && m_pTopWnd)
        m_pTopWnd->Focus(width, true);
}

// Centres the largest rectangle of the paper's proportions in the preview. For a 400 x 400 preview
// and 8 x 10 paper the width becomes 8 * 400 / 10 = 320 and x moves by 40. Without a paper size
// the result is empty, which RenderBaseLayer checks before calling PictureRect.
wxRect CSinglePrintDlg::SheetRect() const
{
    wxRect sheet = m_rcPreview;
    if (m_dPaperW <= 0 || m_dPaperH <= 0)
        return wxRect();
    if (m_dPaperW * sheet.height <= m_dPaperH * sheet.width) {
        const int width = int(m_dPaperW * sheet.height / m_dPaperH);
        sheet.x += (sheet.width - width) / 2;
        sheet.width = width;
    } else {
        const int height = int(m_dPaperH * sheet.width / m_dPaperW);
        sheet.y += (sheet.height - height) / 2;
        sheet.height = height;
    }
    return sheet;
}

// Scales inches by the sheet's pixels per paper inch, so the paper sides must not be zero. On a
// sheet 320 wide for 8 inches, a centred width of 5 starts 320 * 1.5 / 8 = 60 pixels in and is 200
// wide.
wxRect CSinglePrintDlg::PictureRect(const wxRect& sheet) const
{
    const double ox = Offset(m_nAlignH, m_dPaperW, m_dWidth), oy = Offset(m_nAlignV, m_dPaperH, m_dHeight);
    const int pw = int(m_dWidth * sheet.width / m_dPaperW + 0.5), ph = int(m_dHeight * sheet.height / m_dPaperH + 0.5);
    return wxRect(sheet.x + int(sheet.width * ox / m_dPaperW), sheet.y + int(sheet.height * oy / m_dPaperH), pw, ph);
}

// Uses the offsets of PictureRect, multiplied by the printer's own resolution: at 600 per inch an
// offset of 1.5 inches is 900.
wxRect CSinglePrintDlg::PrintRect() const
{
    const double dpiX = m_Print.GetPrintLogicalPixelX(), dpiY = m_Print.GetPrintLogicalPixelY();
    const double ox = Offset(m_nAlignH, m_dPaperW, m_dWidth), oy = Offset(m_nAlignV, m_dPaperH, m_dHeight);
    return wxRect(int(ox * dpiX), int(oy * dpiY), int(m_dWidth * dpiX), int(m_dHeight * dpiY));
}

bool CSinglePrintDlg::RenderBaseLayer(unsigned now)
{
    // Read before the base class draws, so the decision rests on the flag as it stood on entry.
    const bool full = m_bRedrawAll;
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    if (!full || !drawn || !m_canvas.GetBuffer())
        return drawn;
    const wxRect sheet = SheetRect();
    if (sheet.width <= 0 || sheet.height <= 0)
        return drawn;
    CBasicImageResource::FillSolidRect(&m_canvas, sheet, kSheetGrey, 255);
    const wxRect picture = PictureRect(sheet);
    if (picture.width <= 1 || picture.height <= 1)
        return drawn;
    CQuorinImage8 shown;
    // The picture is clipped to the sheet, so a pixel gained by rounding its size cannot spill
    // over the edge. If resampling fails, the bare sheet stays.
    if (CImageCodec::Resample(&m_Image, &shown, picture.width, picture.height, true))
        CBasicImageResource::BlendImage(&m_canvas, &shown, picture.x, picture.y, false, sheet, 256);
    return drawn;
}

bool CSinglePrintDlg::OnPrintPage(int page, wxDC* dc)
{
    if (page != 0 || !dc)
        return false;
    // A width of 5 inches asks for 1500 pixels. This sets only the detail of the bitmap; its place
    // and size on the page come from PrintRect.
    const int tw = int(m_dWidth * kPrintPixelsPerInch), th = int(m_dHeight * kPrintPixelsPerInch);
    CQuorinImage8 resampled;
    const CQuorinImage8* printed = &m_Image;
    m_szResampled = wxSize();
    // The width alone decides, since the proportions are locked. A source 1500 pixels wide printed
    // at 5 inches uses m_Image as it is.
    if (tw != int(m_pSource->m_nWidth)) {
        // Resizing works on the 16-bit source and dithers to 8 bits last. The large intermediate
        // picture lives only inside this lambda, so its memory is released before printing starts.
        const bool made = UnderWaitCursor([&] {
            CImageSize resizer;
            resizer.m_param.bDetail = 1;
            resizer.m_param.nWindow = 90;
            resizer.m_param.nSharpen = 100;
            CQuorinImage16 big;
            return resizer.AdvancedResize(m_pSource, &big, tw, th) && big.To8BitWithDither(&resampled, kSrgb);
        });
        if (!made)
            return false;
        // The shown picture stays as it was; the page prints the resampled one.
        printed = &resampled;
        m_szResampled = wxSize(int(resampled.m_nWidth), int(resampled.m_nHeight));
    }
    m_Print.PrintPhotoByBitmap(printed, PrintRect(), dc);
    return true;
}

CPrintManage::PrintResult CSinglePrintDlg::PrintNow()
{
    return m_runPrint ? m_runPrint(m_Print) : CPrintManage::PRINT_FAILED;
}

bool CSinglePrintDlg::OnOK()
{
    const CPrintManage::PrintResult result = PrintNow();
    // A result other than done or cancelled is told as a failure. The message goes through
    // m_pMessageBox when one is set.
    if (result == CPrintManage::PRINT_DONE)
        return CAlgorithmDialog::OnOK();
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(
        Text(result == CPrintManage::PRINT_CANCELLED ? "printcancelled" : "printfailed"), MSGBOX_ICON_WARNING,
        MSGBOX_OK, false);
    return false;
}

void CSinglePrintDlg::Free(bool all)
{
    // The menu was created separately from the layout's controls, so it is released here, ahead of
    // the base class.
    m_Menu.Free(all);
    CAlgorithmDialog::Free(all);
}
