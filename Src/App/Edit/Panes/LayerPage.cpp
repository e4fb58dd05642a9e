/*
 * Runs the layers pane: buttons, menu commands and row selections arrive in ProcessMessage and
 * become changes of the document's layers. Most changes follow one order: check the page and
 * layer, deselect the tool, change the document, then record a history step. New layers of the
 * three kinds made here meet in AddLayer, after RoomForLayer has agreed. The list shows layers
 * from the top down while the document stores them from the bottom up, so UpdateList converts
 * indexes, and OnSelectRow finds the layer by its image instead.
 */
#include "LayerPage.h"

#include <algorithm>
#include <utility>

#include <wx/filename.h>

#include "EditPage.h"
#include "FormatCheck.h"
#include "HisHead.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "NewLayerDlg.h"
#include "PictureFileChooser.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"
#include "SaveDlg.h"
#include "ToolText.h"

namespace {

constexpr int kMenuZ = 201;
constexpr unsigned char kPushButton = 1;
constexpr int kRowHeight = CSLayerList::kRowHeight;
// The move buttons' cells are narrowed to this after the others are added.
constexpr int kArrowWidth = 12;
constexpr int kFirstArrowCell = 8;
constexpr int kArrowCells = 2;
// The prompts open this far left of the pane.
constexpr int kPromptLeft = 300;
// The new-layer menu opens at this point of the pane.
constexpr int kMenuAt = 5;

struct STRIP_BUTTON {
    unsigned id;
    const char* tip;
    size_t cell;
    int x, y, w, h;
};
// The two arrows must stay last, with cell 8 first: PrepareTools narrows both cells on reaching
// it.
constexpr STRIP_BUTTON kButtons[] = {
    {CSLayerPage::kNew, "new layer", 0, 0, 0, 30, 28},     {CSLayerPage::kDelete, "del layer", 1, 0, 28, 30, 28},
    {CSLayerPage::kMerge, "merge layer", 2, 0, 56, 30, 28}, {CSLayerPage::kRename, "edit layer", 3, 0, 84, 30, 28},
    {CSLayerPage::kExport, "save layer", 4, 0, 112, 30, 28}, {CSLayerPage::kUp, "moveup", 8, 0, 175, 15, 20},
    {CSLayerPage::kDown, "movedown", 9, 15, 175, 15, 20},
};

struct NEW_LAYER_ITEM {
    unsigned id;
    const char* text;
};
constexpr NEW_LAYER_ITEM kNewLayerMenu[] = {
    {CSLayerPage::kBlankLayer, "menublanklayer"},
    {CSLayerPage::kLoadLayer, "menuloadlayer"},
    {CSLayerPage::kDuplicateLayer, "menuduplayer"},
    {CSLayerPage::kPaste, "menuPaste"},
};

// The caller's name and colour are written just after OK, so a cancelled dialog leaves them as
// they were.
bool RunNewLayerDialog(std::wstring& name, CPixel16& colour)
{
    CNewLayerDlg dlg;
    dlg.m_strName = name;
    if (!dlg.Create("IDD_DLG_NEWLAYER", wxRect()) || dlg.DoModal() != CDialogSprite::kIDOK)
        return false;
    name = dlg.m_strName;
    colour = dlg.m_color;
    return true;
}

void ExportWithSaveDialog(CQuorinImage16* image, const wchar_t* name)
{
    CSaveDlg save;
    save.m_szSrcPath = name;
    save.OnSavePNGLayer(image);
}

} // namespace

// The dialogs are reached through callable members, so the methods below depend on their
// signatures and not on the dialog classes.
CSLayerPage::CSLayerPage(const wchar_t* title)
    : CSStripPage(title),
      m_prompt([](wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at) {
          return GetStringFromUser(buffer, length, title, label, at);
      }),
      m_newLayer(RunNewLayerDialog),
      m_choosePicture(ChoosePictureFile),
      m_export(ExportWithSaveDialog)
{
}

void CSLayerPage::SetEditPage(CSEditPage* page)
{
    // The list needs the page as well: it reads the document when drawing and records property
    // changes itself.
    m_pPage = page;
    m_list.SetEditPage(page);
}

bool CSLayerPage::OnCreate()
{
    // The strip and list must exist before the buttons are added, and the buttons before
    // UpdateInterface enables or disables them.
    if (!CSTabPage::OnCreate() || !CreateStripAndList(m_list) || !PrepareTools())
        return false;
    if (!m_newMenu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    UpdateInterface();
    return true;
}

bool CSLayerPage::PrepareTools()
{
    auto icon = [&](size_t cell) { return cell < m_icons.m_images.size() ? m_icons.m_images[cell] : nullptr; };
    for (const STRIP_BUTTON& b : kButtons) {
        // The cells are narrowed before icon() looks one up, so the arrow buttons receive the
        // resized pictures. A strip too short for both arrows is not resized.
        if (b.cell == kFirstArrowCell && m_icons.m_images.size() >= size_t(kFirstArrowCell + kArrowCells)
            && !m_icons.Resize(kArrowWidth, kFirstArrowCell, kFirstArrowCell + kArrowCells))
            return false;
        if (!m_strip.AddItem(b.id, wxRect(b.x, b.y, b.w, b.h), kPushButton, nullptr, ToolText(b.tip), icon(b.cell)))
            return false;
    }
    return true;
}

// Labels keep a fixed margin to the list's right edge, so their stored rectangles must be renewed
// on a new width or the pointer would miss them.
void CSLayerPage::MoveSprite(int x, int y, int w, int h)
{
    CSStripPage::MoveSprite(x, y, w, h);
    // The rows' labels follow the list's width.
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        if (CLayerNode* node = m_list.Node(row))
            CSLayerList::PlaceParts(*node, row, m_list.m_rect.width);
}

bool CSLayerPage::UpdateList()
{
    if (!m_pPage)
        return false;
    const COVDoc& doc = m_pPage->m_doc;
    m_list.ResetContents();
    std::vector<wxSharedPtr<COVLayer>> layers;
    int current;
    {
        // The shared pointers are copied under the document's lock, which is released before rows
        // are added. AddLayerNode takes the list's mutex, and the two locks are thus not held
        // together here.
        wxMutexLocker lock(doc.m_Lock);
        layers = doc.m_rgpLayers;
        current = doc.m_nCurLayer;
    }
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (*layer && !m_list.AddLayerNode(*layer))
            return false;
    m_list.UpdateTable();
    const int count = int(layers.size());
    if (current >= 0 && current < count)
        m_list.SelectItem(count - 1 - current, true, false);
    m_list.UpdateRectangle(wxRect(), true);
    return true;
}

// With three layers and index 2 current, down is enabled and up is not; with index 1 it is the
// reverse. Index 0 disables both moves and the merge, since the background neither moves nor has a
// layer beneath it.
void CSLayerPage::UpdateInterface()
{
    if (!m_pPage)
        return;
    const COVDoc& doc = m_pPage->m_doc;
    const int count = int(doc.m_rgpLayers.size());
    const int current = doc.m_nCurLayer;
    const bool hasCurrent = current >= 0 && current < count;
    // The index is checked first, as an invalid one must not reach the array.
    const bool floating = hasCurrent && doc.m_rgpLayers[size_t(current)]->m_bFloating;
    m_strip.EnableItem(kDelete, count >= 2 && floating);
    m_strip.EnableItem(kMerge, hasCurrent && current > 0);
    m_strip.EnableItem(kUp, current > 0 && current < count - 1);
    m_strip.EnableItem(kDown, hasCurrent && current > 1);
}

void CSLayerPage::OnButton(unsigned id)
{
    switch (id) {
    case kNew:
        OnNewLayer();
        break;
    case kDelete:
        OnDel();
        break;
    case kMerge:
        OnMerge();
        break;
    case kRename:
        OnEditName();
        break;
    case kExport:
        OnExportLayer();
        break;
    case kUp:
    case kDown:
        OnLayerSwap(id == kUp);
        break;
    // An unknown id leaves without touching the tool; a handled one deselects it below, even if
    // its action was cancelled.
    default:
        return;
    }
    if (m_pPage)
        m_pPage->SelectTool(nullptr);
}

void CSLayerPage::OnCommand(unsigned id)
{
    switch (id) {
    case kPaste:
        if (m_pPage)
            m_pPage->m_ops.Paste();
        break;
    case kBlankLayer:
        NewBlankLayer();
        break;
    case kLoadLayer:
        OnLoadLayer();
        break;
    case kDuplicateLayer:
        OnDuplicateLayer();
        break;
    default:
        break;
    }
}

void CSLayerPage::OnNewLayer()
{
    if (!m_pPage || !m_pTopWnd)
        return;
    // The menu is filled again at each opening, so the Paste entry reflects what can be pasted at
    // that moment.
    m_newMenu.Free(false);
    for (const NEW_LAYER_ITEM& item : kNewLayerMenu)
        m_newMenu.AddMenuItemI(nullptr, item.id, ToolText(item.text), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_newMenu.EnableItem(kPaste, m_pPage->m_ops.CanPaste());
    m_pTopWnd->PopupMenu(&m_newMenu, ClientToTop(wxPoint(kMenuAt, kMenuAt)), true, false, this);
}

void CSLayerPage::OnDel()
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    // The shared pointer keeps the layer alive until the method ends, even after the document has
    // dropped it.
    const wxSharedPtr<COVLayer> layer = doc.GetCurLayer();
    if (!layer || doc.m_rgpLayers.size() < 2 || !layer->m_bFloating)
        return;
    // The tool is let go while its layer still exists; the current index is read again afterwards
    // for the deletion.
    m_pPage->SelectTool(nullptr);
    doc.DeleteLayer(doc.m_nCurLayer);
    m_pPage->m_history.Backup(HIS_DOCUMENT, -1, ToolText("delLayer"), false, 0, nullptr, 0);
}

void CSLayerPage::OnMerge()
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    const wxSharedPtr<COVLayer> layer = doc.GetCurLayer();
    if (!layer || !layer->m_bFloating)
        return;
    m_pPage->SelectTool(nullptr);
    // A failed merge records no step, so undo does not gain an entry that changes nothing.
    if (doc.MergeDownLayer(doc.m_nCurLayer))
        m_pPage->m_history.Backup(HIS_DOCUMENT, -1, ToolText("hismergedown"), false, 0, nullptr, 0);
}

void CSLayerPage::OnEditName()
{
    if (!m_pPage)
        return;
    const wxSharedPtr<COVLayer> layer = m_pPage->m_doc.GetCurLayer();
    if (!layer)
        return;
    wchar_t name[kTypedNameLength + 1];
    sscpy(name, kTypedNameLength + 1, layer->m_szName);
    if (!m_prompt(name, kTypedNameLength + 1, ToolText("changelayername"), L"", PromptPoint()))
        return;
    // The typed text is copied with the layer's own limit, as the prompt's buffer has a different
    // length constant.
    sscpy(layer->m_szName, COVLayer::kNameLength, name);
    m_pPage->m_doc.m_bModified = true;
    m_pPage->m_history.Backup(HIS_PROPERTIES, -1, ToolText("hischangeLayerName"), false, 0, nullptr, 0);
    // A row's node receives its caption when it is constructed, so the list is rebuilt to show the
    // new name.
    UpdateList();
}

void CSLayerPage::OnExportLayer()
{
    if (!m_pPage)
        return;
    const wxSharedPtr<COVLayer> layer = m_pPage->m_doc.GetCurLayer();
    // The export works on the layer's own bitmap and not a copy; the local shared pointer keeps it
    // alive while the export runs.
    if (layer)
        m_export(&layer->m_Bmp, layer->m_szName);
}

void CSLayerPage::OnLayerSwap(bool up)
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    {
        // Indexes are read, checked and swapped under one lock, so the layer order cannot change
        // between the check and the swap for others using it. An early return releases the lock,
        // and the history step is recorded after the block.
        wxMutexLocker lock(doc.m_Lock);
        const int count = int(doc.m_rgpLayers.size());
        const int current = doc.m_nCurLayer;
        // Up means a higher index: of four layers, index 2 moves up to 3. Index 1 cannot move
        // down, because its neighbour would be the background at 0.
        const int other = up ? current + 1 : current - 1;
        // The background stays at the bottom.
        if (current < 1 || current >= count || other < 1 || other >= count)
            return;
        std::swap(doc.m_rgpLayers[size_t(current)], doc.m_rgpLayers[size_t(other)]);
        // The current index follows the moved layer, so the same layer stays current.
        doc.m_nCurLayer = other;
        doc.m_bModified = true;
    }
    m_pPage->m_history.Backup(HIS_DOCUMENT, -1, ToolText("hisLayerChange"), false, 0, nullptr, 0);
}

// The page must be set; callers test it first. They also ask before opening a dialog, so the user
// does not fill one in for a layer that cannot be added.
bool CSLayerPage::RoomForLayer()
{
    // The document's stream and its history name layers by one byte.
    if (int(m_pPage->m_doc.m_rgpLayers.size()) < COVDoc::kMaxCount)
        return true;
    m_pPage->Ask(L"layerlimit", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
    return false;
}

// Takes a finished image and records a step just when the document accepted it. The callers have
// already checked the page and the layer limit.
void CSLayerPage::AddLayer(const CQuorinImage16& image, const wchar_t* name)
{
    m_pPage->SelectTool(nullptr);
    if (m_pPage->m_doc.AddImageLayer(&image, name, -1))
        m_pPage->m_history.Backup(HIS_DOCUMENT, -1, ToolText("newlayer"), false, 0, nullptr, 0);
}

// The format must take a single integer; "Layer %d" is the fallback handed to CheckedFormat. The
// cut leaves one place for the terminating zero in the layer's name array.
std::wstring CSLayerPage::FormatLayerName(const wchar_t* format, int count)
{
    const wxString name = wxString::Format(wxString(CheckedFormat(format, "i", L"Layer %d")), count);
    // A text too long for a layer name is cut.
    return std::wstring(name.wc_str()).substr(0, COVLayer::kNameLength - 1);
}

std::wstring CSLayerPage::DefaultName() const
{
    return FormatLayerName(ToolText("LayerCount"), int(m_pPage->m_doc.m_rgpLayers.size()));
}

wxPoint CSLayerPage::PromptPoint() const
{
    const wxPoint corner = ClientToTop(wxPoint(0, 0));
    // A pane starting at window x 1000 puts the prompt at 700; one at 200 would give -100 and is
    // held at 0.
    return wxPoint(std::max(corner.x - kPromptLeft, 0), corner.y);
}

void CSLayerPage::NewBlankLayer()
{
    if (!m_pPage || !RoomForLayer())
        return;
    std::wstring name = DefaultName();
    // All channels zero, alpha included, make the layer fully transparent unless the dialog
    // returns another colour.
    CPixel16 colour{0, 0, 0, 0};
    if (!m_newLayer(name, colour))
        return;
    const wxSize size = m_pPage->m_doc.m_sizeCavas;
    CQuorinImage16 image;
    // An empty canvas is refused before the sizes are turned into unsigned values, where a
    // negative one would become huge.
    if (size.x <= 0 || size.y <= 0 || !image.Create(unsigned(size.x), unsigned(size.y)))
        return;
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, colour);
    AddLayer(image, name.c_str());
}

void CSLayerPage::OnLoadLayer()
{
    if (!m_pPage || !RoomForLayer())
        return;
    const wxString path = m_choosePicture();
    // An empty path means nothing was chosen, and the document stays unchanged.
    if (path.empty())
        return;
    CQuorinImage8 picture;
    CQuorinImage16 image;
    // The picture is loaded with 8 bits per channel and widened to the 16 bits that layers use;
    // failure of either stage adds nothing.
    if (!CImageCodec::LoadImagePreview(path.wc_str(), &picture) || !image.From8Bit(&picture, 1))
        return;
    // GetName drops the folder and the extension, so "sea.png" becomes a layer named "sea".
    AddLayer(image, wxFileName(path).GetName().wc_str());
}

void CSLayerPage::OnDuplicateLayer()
{
    if (!m_pPage || !RoomForLayer())
        return;
    const wxSharedPtr<COVLayer> layer = m_pPage->m_doc.GetCurLayer();
    if (!layer)
        return;
    wchar_t name[kTypedNameLength + 1];
    sscpy(name, kTypedNameLength + 1, DefaultName().c_str());
    if (!m_prompt(name, kTypedNameLength + 1, ToolText("newlayer"), ToolText("newLayername"), PromptPoint()))
        return;
    CQuorinImage16 copy;
    {
        // The lock covers just the pixel copy. The prompt has closed by then, so other users of
        // the layer do not wait for the typing.
        wxMutexLocker lock(layer->m_Lock);
        if (!copy.DuplicateFrom(&layer->m_Bmp))
            return;
    }
    AddLayer(copy, name);
}

void CSLayerPage::OnSelectRow(int row)
{
    // The list also reports the rows UpdateList selects; a report that a
    // later change has overtaken is not the user's choice.
    if (!m_pPage || row < 0 || row != m_list.GetCurSel())
        return;
    const CLayerNode* node = m_list.Node(row);
    if (!node)
        return;
    COVDoc& doc = m_pPage->m_doc;
    // The layer is looked up by its image because the order may have changed since the rows were
    // built. A layer no longer in the document gives a negative index, and the current one needs
    // no step.
    const int index = doc.GetLayerIndexByImage(&node->m_pLayer->m_Bmp);
    if (index < 0 || index == doc.m_nCurLayer)
        return;
    m_pPage->SelectTool(nullptr);
    doc.SetCurLayer(index);
    m_pPage->m_history.Backup(HIS_PROPERTIES, -1, ToolText("hisLayerChange"), false, 0, nullptr, 0);
}

// Each message also goes on to the base class, handled here or not. Menu commands are told apart
// by their ids alone, while clicks and selections must come from this pane's own strip and list.
bool CSLayerPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_strip)
        OnButton(unsigned(mes->wparam));
    else if (mes->code == SMES_MENU_COMMAND)
        OnCommand(unsigned(mes->wparam));
    else if (mes->code == SMES_TREE_SELECT && mes->sender == &m_list)
        OnSelectRow(int(int64_t(mes->wparam)));
    return CSTabPage::ProcessMessage(mes);
}
