/*
 * Drives one resample of the whole document from a few typed values. The boxes, check box and
 * sliders are bound to the member fields through UpdateData, and edit and menu messages keep the
 * two sides and the method in step. OnOK checks the values and starts the run through Preview,
 * which leads to OnPreview and the algorithm thread. OnStepEnd then records the history step and
 * only there closes the dialog, so the fields and m_param have to stay valid while the run works
 * on them.
 */
#include "ImageSizeDlg.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include "AlgorithmThread.h"
#include "EditSprite.h"
#include "EditedDocument.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kMenuZ = 201;
constexpr int kEditLength = 7;
// A typed number below this leaves the other box alone, so the first digit of a longer number does
// not pull the other side down to almost nothing.
constexpr int kMinTyped = 11;
constexpr int kMaxTyped = 32767;
// Indexed by method number less one, so the order has to follow kNearest to kDouble. The entries
// are string table keys, not the shown text.
constexpr const char* kMethodKeys[] = {"Nearest Neighbor", "Biliner", "BiCubic", "Advanced", "ISX2"};
// A disabled button is drawn faded.
constexpr int kDisabledAlpha = 96;

} // namespace

CImageSizeDlg::CImageSizeDlg() = default;

CImageSizeDlg::~CImageSizeDlg() = default;

// The ratio is width over height, so a typed width is divided by it and a typed height multiplied,
// and adding 0.5 rounds to the nearest pixel. With ratio 1.5 a width of 1000 gives 666.67 and so
// 667, and a height of 1000 gives 1500. *other is written only on success.
bool CImageSizeDlg::ProportionalSide(const wchar_t* typed, double ratio, bool typedWidth, int* other)
{
    if (!typed || !*typed || ratio <= 0)
        return false;
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::wcstol(typed, &end, 10);
    if (errno != 0 || *end != L'\0' || value < kMinTyped || value > kMaxTyped)
        return false;
    *other = int((typedWidth ? double(value) / ratio : double(value) * ratio) + 0.5);
    return true;
}

std::array<uint8_t, sizeof(IMAGESIZE_PARAM)> CImageSizeDlg::StoredRecord() const
{
    std::array<uint8_t, sizeof(IMAGESIZE_PARAM)> bytes{};
    StoreParamRecord(m_param, bytes.data());
    return bytes;
}

bool CImageSizeDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog() || !m_pDoc)
        return false;
    m_pWidth = dynamic_cast<CEditSprite*>(GetDlgItem(kWidthEdit));
    m_pHeight = dynamic_cast<CEditSprite*>(GetDlgItem(kHeightEdit));
    m_pMethod = dynamic_cast<CSButton*>(GetDlgItem(kMethodButton));
    if (!m_pWidth || !m_pHeight || !m_pMethod || !GetDlgItem(kDivider))
        return false;
    for (CEditSprite* edit : {m_pWidth, m_pHeight}) {
        edit->SetInputFilter(CEditSprite::FILTER_ALLOWED, L"0123456789");
        edit->SetMaxLength(kEditLength);
    }
    m_sizeDoc = m_pDoc->GetCanvasSize();
    if (m_sizeDoc.x <= 0 || m_sizeDoc.y <= 0)
        return false;
    m_nWidth = m_sizeDoc.x;
    m_nHeight = m_sizeDoc.y;
    m_dRatio = double(m_sizeDoc.x) / m_sizeDoc.y;
    AddUpdateDataPair(kWidthEdit, &m_nWidth, DATA_RANGE, kMaxSide, 1);
    AddUpdateDataPair(kHeightEdit, &m_nHeight, DATA_RANGE, kMaxSide, 1);
    // Taken before UpdateAlgorithm below, which calls ChangeSize and compares the dialog with this
    // rectangle.
    m_rcFull = m_rect;
    AddUpdateDataPair(kKeepRatio, &m_nKeepRatio, DATA_RANGE, 1, 0);
    m_pMethod->m_bDropDown = true;
    UpdateAlgorithm(kAdvanced);
    if (!m_menuMethod.Create(nullptr, m_pTopWnd, kMethodMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    const wxRect button = m_pMethod->m_rect;
    m_rcProgress = wxRect(button.x, button.y + 30, button.width, 15);
    AddUpdateDataPair(kSpread, &m_nSpread, DATA_RANGE, 200, 0);
    AddUpdateDataPair(kSharpen, &m_nSharpen, DATA_RANGE, 1000, 0);
    AddUpdateDataPair(kDetail, &m_nDetail, DATA_RANGE, 1, 0);
    UpdateData(false);
    return true;
}

void CImageSizeDlg::OnSetDefaultFocus()
{
    if (m_pWidth && m_pTopWnd)
        m_pTopWnd->Focus(m_pWidth, true);
}

// Menu commands arrive here unchecked, so a number outside the five methods is ignored. The method
// also decides the dialog's width, and whether the size can be typed.
void CImageSizeDlg::UpdateAlgorithm(int method)
{
    if (method < kNearest || method > kDouble)
        return;
    m_nMethod = method;
    if (m_pMethod)
        m_pMethod->SetText(g_App.m_StringTab.Str(kMethodKeys[method - 1]));
    ChangeSize(method == kAdvanced);
    // This method has one possible result, twice the canvas: 800 x 600 becomes 1600 x 1200. The
    // boxes show it and are locked below.
    if (method == kDouble) {
        m_nWidth = 2 * m_sizeDoc.x;
        m_nHeight = 2 * m_sizeDoc.y;
        UpdateData(false);
    }
    for (CEditSprite* edit : {m_pWidth, m_pHeight}) {
        if (!edit)
            continue;
        edit->m_bEnabled = method != kDouble;
        edit->m_nAlpha = edit->m_bEnabled ? edit->m_nIdleAlpha : kDisabledAlpha;
        edit->UpdateRectangle(wxRect(), true);
    }
}

// The full width shows the controls right of the divider, which only kAdvanced needs. The narrow
// form ends just before the divider: with the divider at x 300 the dialog becomes 299 wide.
void CImageSizeDlg::ChangeSize(bool full)
{
    if (full) {
        if (m_rect != m_rcFull)
            MoveSprite(m_rcFull);
        return;
    }
    CMessageSprite* divider = GetDlgItem(kDivider);
    // A dialog already narrowed stays as it is when one simple method follows another.
    if (!divider || m_rect.width != m_rcFull.width)
        return;
    MoveSprite(wxRect(m_rcFull.x, m_rcFull.y, divider->m_rect.x - 1, m_rcFull.height));
}

void CImageSizeDlg::ShowAlgorithmMenu()
{
    if (!m_pMethod || !m_pTopWnd)
        return;
    // The menu is filled again at each opening, so the old entries have to go first.
    m_menuMethod.Free(false);
    for (int m = kNearest; m <= kDouble; ++m)
        m_menuMethod.AddMenuItemI(nullptr, unsigned(m), g_App.m_StringTab.Str(kMethodKeys[m - 1]), nullptr, nullptr,
                                  nullptr, wxITEM_NORMAL);
    const wxRect r = m_pMethod->m_rect;
    m_pTopWnd->PopupMenu(&m_menuMethod, ClientToTop(wxPoint(r.GetRight(), r.y)), false, true, this);
}

// Changes only the text of the other box; the size fields follow when UpdateData(true) reads the
// controls.
void CImageSizeDlg::KeepProportions(bool fromWidth)
{
    CEditSprite* typed = fromWidth ? m_pWidth : m_pHeight;
    CEditSprite* other = fromWidth ? m_pHeight : m_pWidth;
    int value = 0;
    if (!typed || !other || !ProportionalSide(typed->GetString(), m_dRatio, fromWidth, &value))
        return;
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    other->SetText(text, false);
}

bool CImageSizeDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kMethodButton)
            ShowAlgorithmMenu();
        break;
    case SMES_MENU_COMMAND:
        UpdateAlgorithm(int(mes->wparam));
        break;
    case SMES_EDIT_CHANGED:
        if (m_nKeepRatio && (mes->sender == m_pWidth || mes->sender == m_pHeight))
            KeepProportions(mes->sender == m_pWidth);
        break;
    case SMES_CHECK:
        // KeepProportions is decided by m_nKeepRatio and not by the check box, so a new tick has
        // to reach the field at once.
        UpdateData(true);
        break;
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

void CImageSizeDlg::EnableOK(bool enable)
{
    if (CMessageSprite* ok = GetDlgItem(kIDOK)) {
        ok->m_bEnabled = enable;
        ok->m_nAlpha = enable ? 255 : kDisabledAlpha;
        ok->UpdateRectangle(wxRect(), true);
    }
}

// Returns false on every path, since a started run must end before the dialog may close; OnStepEnd
// does the closing.
bool CImageSizeDlg::OnOK()
{
    if (!UpdateData(true))
        return false;
    // The limit itself is allowed: 6000 x 5000 is exactly 30,000,000 pixels and passes, 6001 x
    // 5000 is refused.
    if (int64_t(m_nWidth) * m_nHeight > kMaxPixels) {
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("errmem"), MSGBOX_ICON_INFORMATION,
                                                            MSGBOX_OK, false);
        return false;
    }
    // Stays off during the run, so a second click cannot start another one on a document that is
    // being resized.
    EnableOK(false);
    Preview();
    return false;
}

void CImageSizeDlg::FillRecord()
{
    m_param = IMAGESIZE_PARAM{};
    m_param.nWidth = m_nWidth;
    m_param.nHeight = m_nHeight;
    m_param.nMethod = m_nMethod;
    m_param.pDoc = m_pDoc ? m_pDoc->GetOVDoc() : nullptr;
    m_param.bDetail = m_nDetail;
    m_param.nWindow = m_nSpread;
    m_param.nSharpen = m_nSharpen;
}

void CImageSizeDlg::OnPreview()
{
    FillRecord();
    // No source or destination image is passed: the run finds the document through m_param, a
    // member because the thread reads it after this call.
    g_AThread->DoAlgorithm(&m_resize, nullptr, nullptr, &m_param, kRunStep);
}

void CImageSizeDlg::OnStepEnd(int step, int ok)
{
    if (step != kRunStep)
        return;
    if (!ok) {
        // The document is as it was; only Cancel remains.
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("unexpect"),
                                                            MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return;
    }
    // The step is recorded after the resize and carries the parameters with it.
    if (m_bRecordHistory && m_pHistory) {
        const auto record = StoredRecord();
        if (!m_pHistory->Backup(HIS_DOCUMENT, -1, g_App.m_StringTab.Str("hisIS"), true, kStepId, record.data(),
                                int(record.size()))) {
            // Without its step the resize could not be undone: the document
            // goes back to the last step and OK may be tried again.
            m_pHistory->RestoreTop();
            m_pDoc->SetModified();
            (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("unexpect"),
                                                                MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
            EnableOK(true);
            return;
        }
    }
    // The base version is called directly, because this class's own OnOK would start another run.
    CAlgorithmDialog::OnOK();
}
