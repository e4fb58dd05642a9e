/*
 * Turns a click on a tile or a preset row into one save of the edited document. OnInitDialog lays
 * out the tile panel, takes the document from the current edit page unless a caller supplied one,
 * and fills the preset list. ProcessMessage then routes clicks to the save handlers. Those that
 * need a target file ask for it through Choose, and several hand the work to Write, which runs it,
 * remembers the folder and closes the dialog. CDocumentSaver, CProjectFile and CJpgSaveDlg do the
 * encoding, so this code decides on targets, messages and whether the dialog stays open.
 */
#include "SaveDlg.h"


#include <algorithm>

#include "AlgorithmThread.h"
#include "DocumentSaver.h"
#include "EditWorkspace.h"
#include "EditedDocument.h"
#include "FlatSimpleList.h"
#include "GlobalData.h"
#include "ImageCodec.h"
#include "JpgSaveDlg.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OrvaneDlg.h"
#include "ProjectFile.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SaveFileChooser.h"
#include "WaitCursor.h"

namespace {

constexpr int kPanelZ = 2;
constexpr int kTitleSize = 20;
// Opacity of "include.png" over the dialog.
constexpr int kIncludeAlpha = 128;
// These name the entries under "Last Path", so the operations remember their folders separately.
// The literal L"SaveProject" in PrepareItems is a string table key and has nothing to do with this
// one.
constexpr wchar_t kKeyProject[] = L"SaveProject";
constexpr wchar_t kKeyJpeg[] = L"SaveJPG";
constexpr wchar_t kKeyOthers[] = L"SaveOthers";
constexpr wchar_t kKeyPng[] = L"SavePNG";
constexpr wchar_t kKeyLayer[] = L"SaveLayer";

} // namespace

CSaveDlg::CSaveDlg()
{
    m_bLimitAlpha = true;
    // Both hooks are set here and not in OnInitDialog, because the layer export uses them without
    // the dialog being created.
    m_chooseFile = ToolkitFileChooser;
    m_messageBox = [](const wxString& text, int icon, int buttons) {
        return QuorinMessageBox(text, icon, buttons, false);
    };
}

bool CSaveDlg::OnInitDialog()
{
    CMessageSprite* list = GetDlgItem(kPresetListId);
    CMessageSprite* bottom = GetDlgItem(kPanelBottomId);
    m_pList = dynamic_cast<CFlatSimpleList*>(list);
    if (!m_pList || !bottom)
        return false;
    // The width and height are reduced by more than the origin, which leaves gaps. With the list
    // at x = 400 the panel is 360 wide and ends at 370, 30 short of the list; its lower edge lies
    // 10 above the bottom control.
    const wxRect panel(10, 40, list->m_rect.x - 40, bottom->m_rect.y - 50);
    if (!m_Panel.Create(this, m_pTopWnd, kPanelId, panel, kPanelZ))
        return false;
    m_Panel.m_bOpaque = false;
    m_Icons.Free();
    // PrepareItems indexes the cells up to kIconOthers (4) unchecked, so a strip with fewer than
    // five cells has to fail here, before the tiles are built.
    if (!m_Icons.Create(CBasicImageResource::GetSkinPath("save.png").wc_str(), kIconCellWidth) ||
        m_Icons.m_images.size() <= kIconOthers ||
        !CBasicImageResource::LoadSkinImage("include.png", m_imgInclude) || !PrepareItems()) {
        m_Panel.Free(true);
        return false;
    }
    {
        // The panel joins the children once its tiles are complete. The failure path above can
        // therefore free it without having to take it out of the list.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_Panel);
    }

    if (!m_pEdited) {
        auto* main = COrvaneDlg::Get();
        IEditWorkspace* workspace = main ? main->GetWorkspace() : nullptr;
        m_pEdited = workspace ? workspace->GetCurEditingDoc() : nullptr;
    }
    // These fields are derived from m_pEdited, so values put into them before DoModal are
    // replaced. To save another document, set m_pEdited. The source path is a bare pointer to the
    // document's name and is valid no longer than that name.
    m_pDoc = m_pEdited ? m_pEdited->GetOVDoc() : nullptr;
    m_pMeta = m_pEdited ? m_pEdited->GetMetaData() : nullptr;
    m_szSrcPath = m_pDoc ? m_pDoc->m_szName : nullptr;
    m_nSrcType = m_szSrcPath ? CImageCodec::GetImageType(m_szSrcPath) : IMAGE_TYPE_UNKNOWN;
    // Saving back needs a source format that can be written again, so a camera raw file, an
    // unrecognised type or a document without a name disables this tile.
    if (m_nSrcType == IMAGE_TYPE_RAW || m_nSrcType == IMAGE_TYPE_UNKNOWN)
        m_Panel.EnableItem(kTileSaveBack, 0);
    // Without a preset file the list is empty; the tiles still save.
    m_Presets.Load();
    // Rows are added in the order of m_Presets.Items(), and ProcessMessage uses the row number
    // directly as the preset index. Sorting or filtering the list would save with the wrong
    // preset.
    m_pList->ResetContents();
    for (const JPEG_SAVE_PRESET& preset : m_Presets.Items())
        m_pList->AddItem(preset.szName, nullptr);
    m_pList->SelectItem(-1, false, false);
    return true;
}

// Builds a tile picture on a fully transparent ground. The icon sits at (5, 5) and both texts
// start at x = 60. The wrapped text gets width - 65, which leaves 5 free at the right: a tile 300
// wide wraps at 235. The lower bound of 1 keeps that width positive on very narrow tiles.
bool CSaveDlg::ComposeTile(CQuorinImage8* out, int width, int height, size_t icon, const wchar_t* titleKey,
                           const wchar_t* textKey)
{
    if (width < 1 || height < 1 || !out->Create(unsigned(width), unsigned(height)))
        return false;
    std::fill(out->GetBuffer(), out->GetBuffer() + out->m_nTotalPixel, CPixel8{0, 0, 0, 0});
    CBasicImageResource::BlendImage(out, m_Icons.m_images[icon], 5, 5, true, wxRect(), 256);
    CBasicImageResource& res = g_App.m_ImageResource;
    CQuorinImage8 title, text;
    if (!res.StringToBitmap(g_App.m_StringTab.Str(titleKey), &title, nullptr, kTitleSize, 0, nullptr, true) ||
        !res.MultiLineStringToBitmap(&text, g_App.m_StringTab.Str(textKey), std::max(1, width - 65)))
        return false;
    CBasicImageResource::BlendText(out, &title, 60, 5, g_App.m_Skin.GetColor(0), wxRect());
    CBasicImageResource::BlendText(out, &text, 60, 32, g_App.m_Skin.GetColor(1), wxRect());
    return true;
}

// Places three rows by percentages of the panel height. For b = 300, c is 108 and B is 78, so the
// rows start at 0, 108 and 216 and the last one ends at 294. The picture height d stays at 72
// until c drops below 77; at b = 200, c is 72 and d becomes 68. The && chain stops at the first
// tile that fails, and OnInitDialog then gives up the dialog.
bool CSaveDlg::PrepareItems()
{
    const int a = m_Panel.m_rect.width, b = m_Panel.m_rect.height;
    const int c = b * 36 / 100, B = b * 26 / 100;
    const int d = c < 77 ? c - 4 : 72;
    const int row3 = b * 72 / 100;
    const auto& icons = m_Icons.m_images;
    CQuorinImage8 project, jpeg, png;
    return ComposeTile(&project, a - c - 4, d, kIconProject, L"SaveProject", L"ProjTip") &&
        m_Panel.AddMetroItem(kTileProject, wxRect(0, 0, a - c - 2, c - 2), 0, &project, nullptr) &&
        m_Panel.AddMetroItem(kTileSaveBack, wxRect(a - c, 0, c - 2, c - 2), 0, icons[kIconSaveBack],
                             g_App.m_StringTab.Str("SaveBackTip")) &&
        ComposeTile(&jpeg, a - 4, d, kIconJpeg, L"SaveJpeg", L"JpegTip") &&
        m_Panel.AddMetroItem(kTileJpeg, wxRect(0, c, a - 2, c - 2), 0, &jpeg, nullptr) &&
        m_Panel.AddMetroItem(kTileOthers, wxRect(0, row3, B, B), 0, icons[kIconOthers],
                             g_App.m_StringTab.Str("SaveOther")) &&
        ComposeTile(&png, a - B - 8, std::min(B, 62), kIconPng, L"Save PNG", L"PNGTip") &&
        m_Panel.AddMetroItem(kTilePng, wxRect(B + 2, row3, a - B - 4, B), 0, &png, nullptr);
}

bool CSaveDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CDialogSprite::RenderBaseLayer(now);
    // The picture goes on top of what the base has just drawn, so it is blended only when the base
    // did draw. Otherwise repeated blending onto the same canvas would make it more opaque.
    if (drawn && m_imgInclude.GetBuffer()) {
        const wxRect& p = m_Panel.m_rect;
        // Centred on the panel's height and moved down by 5, starting 5 right of the panel. The
        // opacity is converted from a scale ending at 255 to one ending at 256: 255 would give
        // 256, and 128 stays 128 after the integer division.
        CBasicImageResource::BlendImage(&m_canvas, &m_imgInclude, p.x + p.width + 5,
                                        p.y + p.height / 2 - int(m_imgInclude.m_nHeight) / 2 + 5, true, wxRect(),
                                        kIncludeAlpha * 256 / 255);
    }
    return drawn;
}

bool CSaveDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TREE_SELECT && mes->sender == m_pList) {
        // A cleared selection arrives as -1; only a preset row saves.
        const long long row = static_cast<long long>(mes->wparam);
        if (row >= 0 && row < static_cast<long long>(m_Presets.Items().size())) {
            OnQuickSave(int(row));
            // The save may have ended the dialog, and Free clears m_pList, hence the second test.
            // The selection is cleared after a cancelled or failed save too, so no preset stays
            // marked.
            if (m_pList)
                m_pList->SelectItem(-1, false, false);
        }
    } else if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_Panel) {
        switch (mes->wparam) {
        case kTileProject:
            OnSaveProject();
            break;
        case kTileSaveBack:
            OnSaveBack();
            break;
        case kTileJpeg:
            OnSaveJpg();
            break;
        case kTilePng:
            OnSavePNG();
            break;
        case kTileOthers:
            OnSaveOthers();
            break;
        default:
            break;
        }
    }
    // The base receives the message even when a save was started from it, so a handler must leave
    // the object usable after EndDialog.
    return CDialogSprite::ProcessMessage(mes);
}

void CSaveDlg::Free(bool all)
{
    // The base frees the panel with the other children; the list goes with
    // the layout's widgets.
    m_pList = nullptr;
    CDialogSprite::Free(all);
}

// The proposal depends on m_szSrcPath, which OnInitDialog sets. For the layer export, which skips
// that step, the caller has to set it first.
void CSaveDlg::GetDefaultNameAndPath(wxString& folder, wxString& name, const wchar_t* key) const
{
    CDocumentSaver::GetDefaultNameAndPath(g_Data, key, m_szSrcPath, folder, name);
}

void CSaveDlg::SaveLastPath(const wchar_t* path, const wchar_t* key)
{
    CDocumentSaver::SaveLastPath(g_Data, path, key);
}

// A missing chooser, a cancelled one and an empty path give the same false. The callers then
// return without a message and leave the dialog open.
bool CSaveDlg::Choose(const wchar_t* key, const wxString& wildcard, wxString* path)
{
    wxString folder, name;
    GetDefaultNameAndPath(folder, name, key);
    return m_chooseFile && m_chooseFile(folder, name, wildcard, path) && !path->empty();
}

void CSaveDlg::Say(const wchar_t* key)
{
    if (m_messageBox)
        m_messageBox(g_App.m_StringTab.Str(key), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
}

// The work runs to its end before this returns, which is why the callers' lambdas may capture
// local variables by reference.
void CSaveDlg::Write(const wxString& path, const wchar_t* key, const std::function<CDocumentSaver::RESULT()>& work)
{
    const CDocumentSaver::RESULT result = UnderWaitCursor(work);
    if (result == CDocumentSaver::kSaved) {
        SaveLastPath(path.wc_str(), key);
        EndDialog(kIDOK);
    } else {
        Say(result == CDocumentSaver::kUnexpected ? L"unexpect" : L"ErrorSave");
    }
}

// Does not go through Write because CProjectFile has its own result type, which tells a target
// that cannot be opened from other failures.
void CSaveDlg::OnSaveProject()
{
    wxString path;
    if (!Choose(kKeyProject, "(*.ovoc)|*.ovoc", &path))
        return;
    // Written beside the target and renamed into place: a failure leaves an
    // older project whole instead of deleting it.
    const CProjectFile::SAVE_RESULT result =
        UnderWaitCursor([&] { return CProjectFile::Save(path, m_pDoc, m_pMeta, nullptr); });
    SaveLastPath(path.wc_str(), kKeyProject);
    if (result == CProjectFile::kSaved)
        EndDialog(kIDOK);
    else
        Say(result == CProjectFile::kCannotOpen ? L"Cannotopenfile" : L"ErrorSave");
}

void CSaveDlg::OnSaveBack()
{
    // Overwriting the source needs an explicit yes. Without a message box nobody can be asked, so
    // nothing is written.
    if (!m_messageBox ||
        m_messageBox(g_App.m_StringTab.Str("Askoverwriteorg"), MSGBOX_ICON_WARNING, MSGBOX_YESNO) != MSGBOX_ID_YES)
        return;
    // The "Last Path" entries stay as they are: the file is the source's.
    const CDocumentSaver::RESULT result = UnderWaitCursor([&] { return CDocumentSaver::SaveBack(m_pDoc, m_pMeta); });
    if (result == CDocumentSaver::kSaved)
        EndDialog(kIDOK);
    else
        Say(result == CDocumentSaver::kUnexpected ? L"unexpect" : L"ErrorSave");
}

void CSaveDlg::OnSaveJpg()
{
    CJpgSaveDlg jpeg;
    jpeg.m_pDoc = m_pDoc;
    jpeg.m_pMeta = m_pMeta;
    jpeg.m_chooseFile = m_chooseFile;
    if (!jpeg.Create("IDD_DLG_JPG", wxRect()))
        return;
    // Hidden only after the JPEG dialog was created, so a failed creation leaves this one on
    // screen. A cancelled JPEG dialog brings it back below.
    ShowSprite(false);
    if (jpeg.DoModal() == kIDOK) {
        // Hidden already: no fade-out.
        m_bFadeOutOnClose = false;
        EndDialog(kIDOK);
        return;
    }
    ShowSprite(true);
}

void CSaveDlg::OnSavePNG()
{
    wxString path;
    if (!Choose(kKeyPng, "(*.png)|*.png", &path))
        return;
    // The layer is looked up after the chooser has closed, so the one current at the moment of
    // writing is saved.
    CQuorinImage16* layer = m_pEdited ? m_pEdited->GetCurLayerImage() : nullptr;
    Write(path, kKeyPng, [&] { return CDocumentSaver::SaveLayerPng(layer, path); });
}

void CSaveDlg::OnSaveOthers()
{
    wxString path;
    if (!Choose(kKeyOthers, g_App.m_StringTab.Str("saveotherformatfilter"), &path))
        return;
    Write(path, kKeyOthers, [&] { return CDocumentSaver::SaveOthers(m_pDoc, path); });
}

void CSaveDlg::OnQuickSave(int index)
{
    // The method is public, so it checks the range itself although ProcessMessage has done so
    // already.
    if (index < 0 || size_t(index) >= m_Presets.Items().size())
        return;
    // Flattening happens once, inside the save; a missing document is known
    // before the user picks a file.
    if (!m_pDoc) {
        Say(L"unexpect");
        return;
    }
    wxString path;
    if (!Choose(kKeyJpeg, g_App.m_StringTab.Str("jpgfilter"), &path))
        return;
    // The optimiser runs here on the GUI thread: its progress must reach no
    // page or dialog.
    if (g_AThread) {
        // The pointer is changed under the notification lock, so code that holds the same lock
        // cannot see it change in the middle of a notification.
        std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
        g_AThread->m_pNotifySprite = nullptr;
    }
    const JPEG_SAVE_PRESET& preset = m_Presets.Items()[size_t(index)];
    // Any failure of the optimiser or the metadata is "unexpect" here.
    Write(path, kKeyJpeg, [&] {
        const CDocumentSaver::RESULT result = CDocumentSaver::QuickSave(preset, m_pDoc, m_pMeta, path);
        return result == CDocumentSaver::kSaved ? result : CDocumentSaver::kUnexpected;
    });
}

// The image comes from the caller, so neither m_pEdited nor m_pDoc is consulted.
void CSaveDlg::OnSavePNGLayer(CQuorinImage16* image)
{
    wxString path;
    if (!Choose(kKeyLayer, "PNG(*.png)|*.png|PSD(*.psd)|*.psd", &path))
        return;
    Write(path, kKeyLayer, [&] { return CDocumentSaver::ExportLayer(image, path); });
}
