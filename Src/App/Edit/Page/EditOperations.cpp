/*
 * Carries out the edit commands that need no settings dialog of their own: turns, automatic
 * corrections, fixed sharpening and blur, selection changes, erasing, copy and paste. Run maps a
 * command id to its handler, which works on the current layer or the document's selection. Quick
 * corrections compute into a separate image that KeepLayerResult copies into the layer, while
 * slower ones go through m_runner. Pixel changes end with a history step, written only on success;
 * selection changes pass through ReplaceSelection, which writes none. Where both locks are held at
 * once, the document's is taken before the layer's.
 */
#include "EditOperations.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "AutoLevel.h"
#include "ChannelOP.h"
#include "Clipboard.h"
#include "ColorPickerDlg.h"
#include "CurveBox.h"
#include "CurveFactory.h"
#include "EditPage.h"
#include "GaussBlur.h"
#include "GlobalData.h"
#include "ImageInpainting.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "QuorinImage8.h"
#include "ResEnhance.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"
#include "Sharpen.h"
#include "SimpleTransform.h"
#include "Tool.h"
#include "WaitCursor.h"
#include "WhiteBalance.h"

namespace {

// A key missing from the string table is shown as it stands, so callers always get some text.
const wchar_t* Text(const wchar_t* key)
{
    return g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : key;
}

// Holds no state and just forwards to the static clipboard functions, so that operations can be
// given another clipboard through the interface.
class CSystemPictureClipboard : public IPictureClipboard {
public:
    bool CopyBitmap(const CQuorinImage8* picture) override { return CClipboard::CopyBitmap(picture); }
    bool GetBitmap(CQuorinImage8* picture) override { return CClipboard::GetBitmap(picture); }
    // File names count as well as a bitmap, so true does not promise a picture; PasteToImage still
    // checks what GetBitmap delivers.
    bool HasPicture() override
    {
        return CClipboard::HaveContent(wxDF_BITMAP) || CClipboard::HaveContent(wxDF_FILENAME);
    }
};

// Sharpening as the fixed commands do it: radius 0.8, amount 30.
constexpr double kSharpenRadius = 0.8;
constexpr int kSharpenAmount = 30;
constexpr double kEdgeShrink = 1.6;
constexpr double kBlurRadius = 0.8;
// Clip share of the automatic adjustments.
constexpr double kLevelClip = 2.0;
constexpr int kContrastClip = 2;

struct CURVE_POINT {
    int x, y, kind;
};
// The response curves of plain and texture sharpening.
constexpr CURVE_POINT kCurveA[] = {{0, 0, 3}, {8000, 1000, 4}, {32767, 1000, 4}, {65535, 0, 3}};
// Both curves start and end at 0. This one has its high point of 2000 at input 500 and is back at
// 0 by 2000, whereas the points of kCurveA hold 1000 from 8000 to 32767.
constexpr CURVE_POINT kCurveB[] = {{0, 0, 3}, {500, 2000, 4}, {2000, 0, 4}, {65535, 0, 3}};

using DocTurn = bool (CSimpleTransform::*)(COVDoc*);
using ImageTurn = bool (CSimpleTransform::*)(CQuorinImage16*);
// One turn in its two forms: for the whole document, and for a single layer's image.
struct TURN {
    int id;
    const wchar_t* caption;
    unsigned short stepId;
    DocTurn doc;
    ImageTurn image;
};
// The same name can stand twice in a row because the member types DocTurn and ImageTurn each
// select their own overload.
const TURN kTurns[] = {
    {10002, L"hisRR", 2, &CSimpleTransform::RotateRight, &CSimpleTransform::RotateRight},
    {10003, L"hisRL", 3, &CSimpleTransform::RotateLeft, &CSimpleTransform::RotateLeft},
    {10005, L"hisFH", 4, &CSimpleTransform::FlipHorizon, &CSimpleTransform::FlipHorizon},
    {10006, L"hisFV", 5, &CSimpleTransform::FlipVertical, &CSimpleTransform::FlipVertical},
};

struct LEVELS {
    unsigned short id;
    const wchar_t* caption;
    unsigned short stepId;
    unsigned char variant; // 0 the 8-bit curve, 1 the 16-bit curve
    bool contrast;
};
// The 8-bit and 16-bit variants share caption and step id, so the variant byte stored as the
// step's record is what tells them apart.
const LEVELS kLevels[] = {
    {11001, L"hisAutoLevel", 13, 0, false},
    {11011, L"hisAutoLevel", 13, 1, false},
    {11002, L"hisAutoContrast", 14, 0, true},
    {11012, L"hisAutoContrast", 14, 1, true},
};

// Gives a pointer into the static table, valid for the whole run, or null for an unknown id.
template <class Row, size_t N, class Id>
const Row* FindRow(const Row (&rows)[N], Id id)
{
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The current layer, or empty without one.
wxSharedPtr<COVLayer> CurrentLayer(COVDoc& doc)
{
    // The index is checked and used under one lock. The shared pointer returned keeps the layer
    // alive after the lock is gone, even if the layer leaves the document meanwhile.
    wxMutexLocker lock(doc.m_Lock);
    if (doc.m_nCurLayer < 0 || doc.m_nCurLayer >= int(doc.m_rgpLayers.size()))
        return wxSharedPtr<COVLayer>();
    return doc.m_rgpLayers[size_t(doc.m_nCurLayer)];
}

// Puts the document back from a copy taken before a failed change; the
// layers keep the ids the history knows them by.
void PutBack(COVDoc& doc, COVDoc& copy, const std::vector<int32_t>& ids)
{
    // Swapping moves the good layers in without copying pixels; the failed state ends up in the
    // caller's copy and goes away with it. This function takes the document's lock itself, so the
    // caller must not be holding it.
    wxMutexLocker lock(doc.m_Lock);
    doc.m_rgpLayers.swap(copy.m_rgpLayers);
    doc.m_rgpSelMasks.swap(copy.m_rgpSelMasks);
    doc.m_Channel.Swap(copy.m_Channel);
    doc.m_sizeCavas = copy.m_sizeCavas;
    doc.m_nCurLayer = copy.m_nCurLayer;
    for (size_t i = 0; i < doc.m_rgpLayers.size() && i < ids.size(); ++i)
        doc.m_rgpLayers[i]->m_nLayerID = ids[i];
}

// The box, in document coordinates, of the non-zero selection samples lying
// on the layer; empty when there are none.
wxRect SelectionOnLayer(const CChannel8& selection, const COVLayer& layer)
{
    // A layer may reach past the selection's edges. One at (10, 5) of 100 x 80 pixels over a
    // selection of 60 x 200 leaves x 10 to 59 and y 5 to 84.
    const wxRect on = wxRect(layer.m_x, layer.m_y, int(layer.m_Bmp.m_nWidth), int(layer.m_Bmp.m_nHeight))
                          .Intersect(wxRect(0, 0, int(selection.m_nWidth), int(selection.m_nHeight)));
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    // GetBottom() and GetRight() are the last row and column inside the box, hence the + 1. For an
    // empty box they lie before its start, so the loops do not run.
    for (int y = on.y; y < on.GetBottom() + 1; ++y) {
        const uint8_t* row = selection.GetRow(unsigned(y));
        for (int x = on.x; x < on.GetRight() + 1; ++x)
            if (row[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // If no sample was found, left is still INT_MAX and right INT_MIN. The two corners are both
    // inclusive: a single sample gives a box of 1 x 1.
    return left > right ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The profile keys of the colour the background is painted with when its
// selected pixels are deleted.
constexpr const char* kFillSection = "Editor";
constexpr const char* kFillKeys[3] = {"FillB", "FillG", "FillR"};

// The profile can hold any integer, and a plain cast would wrap: 70000 becomes 65535 here, not
// 4464.
uint16_t ClampSample(int value) { return uint16_t(std::clamp(value, 0, 0xFFFF)); }

} // namespace

// One shared object that lives until the program ends, so operations can keep its address.
IPictureClipboard& SystemPictureClipboard()
{
    static CSystemPictureClipboard clipboard;
    return clipboard;
}

// The tests run in order and stop at the first failure, so the image is not touched unless the
// clipboard delivered a picture with pixels.
bool PasteToImage(CQuorinImage16* image, IPictureClipboard& clipboard)
{
    CQuorinImage8 picture;
    return image && clipboard.GetBitmap(&picture) && picture.GetBuffer() && image->From8Bit(&picture, 1);
}

// The prompt, runner, colour chooser and clipboard start out as the real dialogs and the system
// clipboard. They are members so that they can be exchanged; the methods therefore test them
// before use.
CEditOperations::CEditOperations(CSEditPage& page)
    : m_page(page),
      m_prompt([](wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label) {
          return GetStringFromUser(buffer, length, title, label, wxPoint(-1, -1));
      }),
      m_runner([](CAlgorithm* algorithm, void* params, const wchar_t* title) {
          return ProgressBox(algorithm, params, title, nullptr);
      }),
      m_choose(QuorinPickAColor),
      m_pClipboard(&SystemPictureClipboard())
{
}

// True means that the id belongs to this class, not that something changed: a handler that finds
// no layer or is cancelled still counts as handled.
bool CEditOperations::Run(unsigned id)
{
    switch (id) {
    case 10002:
    case 10003:
    case 10005:
    case 10006:
        OnRotate(int(id));
        return true;
    case 11001:
    case 11002:
    case 11011:
    case 11012:
        OnAutoLevel((unsigned short)id);
        return true;
    case 12001:
        OnAutoWB();
        return true;
    case 13004:
        OnSharpen();
        return true;
    case 13019:
        OnSharpenTexture();
        return true;
    case 13006:
        OnEdgeShrink();
        return true;
    case 13007:
        OnBlur();
        return true;
    case 16001:
    case 16002:
    case 16003:
        OnSelOP(int(id));
        return true;
    case 16004:
        OnFeather();
        return true;
    case 16006:
        OnSelExpand();
        return true;
    case 16007:
        OnSelShrink();
        return true;
    case 16008:
        OnSelEdge();
        return true;
    case 13015:
        OnSmartErase();
        return true;
    case 16005:
        // With no selection this command does nothing, while 13015 goes through OnSmartErase,
        // which tells the user that one is needed.
        SmartErase(&m_page.m_doc.m_Channel);
        return true;
    case 16009:
        OnDeleteSelected();
        return true;
    case 22004:
        Copy();
        return true;
    case 22005:
        Paste();
        return true;
    default:
        return false;
    }
}

void CEditOperations::OnRotate(int id)
{
    const TURN* turn = FindRow(kTurns, id);
    COVDoc& doc = m_page.m_doc;
    const wxSharedPtr<COVLayer> layer = CurrentLayer(doc);
    if (!turn || !layer)
        return;
    // Index 0 is the background and decides the path: it turns the whole document, while another
    // layer turns only its own bitmap and leaves canvas and masks alone.
    const int current = doc.m_nCurLayer;
    CWaitCursor wait(m_page.GetTopWnd());
    CSimpleTransform transform;
    if (current == 0) {
        // The background turns the whole document, canvas and masks with it.
        COVDoc copy;
        // The duplicates do not serve for the original ids, so these are noted separately and in
        // layer order, as PutBack assigns them by position.
        std::vector<int32_t> ids;
        {
            wxMutexLocker lock(doc.m_Lock);
            if (!copy.DuplicateFrom(&doc))
                return;
            for (const auto& l : doc.m_rgpLayers)
                ids.push_back(l->m_nLayerID);
        }
        // The turn runs in a block of its own so that the lock is free again before PutBack, which
        // takes it too.
        bool done;
        {
            wxMutexLocker lock(doc.m_Lock);
            done = (transform.*turn->doc)(&doc);
        }
        if (!done) {
            PutBack(doc, copy, ids);
            return;
        }
    } else {
        wxMutexLocker lock(layer->m_Lock);
        if (!(transform.*turn->image)(&layer->m_Bmp))
            return;
    }
    doc.m_bModified = true;
    // The background's step stores the document, since canvas and masks turned with it; for
    // another layer the layer is enough. The step id alone says which turn it was, so no record is
    // needed.
    m_page.m_history.Backup(current == 0 ? HIS_DOCUMENT : HIS_LAYER, current, Text(turn->caption), true,
                            turn->stepId, nullptr, 0);
}

// Expects a finished result and copies it into the current layer. If the copy fails, the document
// is not marked as modified and no step is written.
void CEditOperations::KeepLayerResult(const CQuorinImage16& result, const wchar_t* caption, unsigned short stepId,
                                      const unsigned char* record, int length)
{
    COVDoc& doc = m_page.m_doc;
    const wxSharedPtr<COVLayer> layer = CurrentLayer(doc);
    if (!layer)
        return;
    {
        // Callers must have released the layer's lock by now, since it is taken here again.
        wxMutexLocker lock(layer->m_Lock);
        if (!layer->m_Bmp.DuplicateFrom(&result))
            return;
    }
    doc.m_bModified = true;
    m_page.m_history.Backup(HIS_LAYER, doc.m_nCurLayer, caption, true, stepId, record, length);
}

void CEditOperations::OnAutoLevel(unsigned short id)
{
    const LEVELS* row = FindRow(kLevels, id);
    const wxSharedPtr<COVLayer> layer = CurrentLayer(m_page.m_doc);
    if (!row || !layer)
        return;
    CWaitCursor wait(m_page.GetTopWnd());
    CAutoLevel levels;
    CQuorinImage16 result;
    bool done;
    {
        // The layer is only read here; the output goes to a separate image, so a failed adjustment
        // leaves the layer's pixels as they were.
        wxMutexLocker lock(layer->m_Lock);
        const CQuorinImage16* source = &layer->m_Bmp;
        if (row->contrast)
            done = row->variant ? levels.AutoContrast16(source, &result, kContrastClip)
                                : levels.AutoContrast(source, &result, kContrastClip);
        else
            done = row->variant ? levels.AutoLevel16(source, &result, kLevelClip)
                                : levels.AutoLevel(source, &result, kLevelClip);
    }
    if (done)
        KeepLayerResult(result, Text(row->caption), row->stepId, &row->variant, 1);
}

void CEditOperations::OnAutoWB()
{
    const wxSharedPtr<COVLayer> layer = CurrentLayer(m_page.m_doc);
    if (!layer)
        return;
    CWaitCursor wait(m_page.GetTopWnd());
    CWhiteBalance balance;
    CPixel16 automatic = {};
    CQuorinImage16 result;
    bool done;
    {
        wxMutexLocker lock(layer->m_Lock);
        // The algorithm is called directly, without m_runner, so source, target and parameter have
        // to be set by hand before DoAlgorithm.
        balance.m_pSrcImage = &layer->m_Bmp;
        balance.m_pDstImage = &result;
        balance.m_pParam = &automatic;
        done = balance.DoAlgorithm();
    }
    if (done)
        KeepLayerResult(result, Text(L"menuColorAuto"), 15, nullptr, 0);
}

// Runs an algorithm with preset parameters on the current layer and records the step. Unlike
// KeepLayerResult it copies no pixels itself: by the time the runner returns true, the change must
// be in place. A run that fails or is cancelled leaves no history step. The caption names both the
// progress box and the step.
void CEditOperations::RunFixed(CAlgorithm& algorithm, void* params, const wchar_t* captionKey, unsigned short stepId,
                               const unsigned char* record, int length)
{
    COVDoc& doc = m_page.m_doc;
    if (!CurrentLayer(doc))
        return;
    const wchar_t* caption = Text(captionKey);
    if (!m_runner || !m_runner(&algorithm, params, caption))
        return;
    // A step limited by a selection cannot be replayed on another photo.
    const bool automatable = !doc.m_Channel.GetBuffer();
    m_page.m_history.Backup(HIS_LAYER, -1, caption, automatable, stepId, record, length);
}

void CEditOperations::Sharpen(bool texture)
{
    CCurveBox box;
    for (const CURVE_POINT& p : texture ? kCurveB : kCurveA) {
        CCurveBox::_CTRL_POINT_ point;
        point.x = p.x;
        point.y = p.y;
        point.kind = p.kind;
        box.m_points.push_back(point);
    }
    // The curve is built from the points, so this must follow the last of them and come before
    // either use of GetCurve().
    box.UpdateCurve(false);
    SHARPEN_PARAM param;
    param.dRadius = kSharpenRadius;
    param.nAmount = kSharpenAmount;
    // The stored record holds no address: the packed curve follows it.
    unsigned char record[kSharpenRecord] = {};
    // The record is the parameter's raw bytes followed at once by the packed curve. Its size,
    // kSharpenRecord, must cover both, and a change to SHARPEN_PARAM changes the stored layout.
    std::memcpy(record, &param, sizeof param);
    uint16_t packed[CCurveFactory::kRecordSize];
    CCurveFactory().CompressCurve(box.GetCurve(), packed);
    std::memcpy(record + sizeof param, packed, sizeof packed);
    // Set only after the parameter was copied into the record, which keeps the pointer out of the
    // history. The box is local but outlives the run, because RunFixed returns only when the
    // runner has finished.
    param.pCurve = box.GetCurve();
    CSharpen sharpen;
    RunFixed(sharpen, &param, texture ? L"hisSharpenTexture" : L"hisSharpen", kStepSharpen, record, kSharpenRecord);
}

void CEditOperations::OnSharpen() { Sharpen(false); }

void CEditOperations::OnSharpenTexture() { Sharpen(true); }

void CEditOperations::OnEdgeShrink()
{
    // One double is both the algorithm's parameter and, byte for byte, the history record, so it
    // has to be a variable and not the constant itself.
    double strength = kEdgeShrink;
    CResEnhance enhance;
    RunFixed(enhance, &strength, L"hisEdgeShrink", kStepEdgeShrink, reinterpret_cast<unsigned char*>(&strength),
             int(sizeof strength));
}

void CEditOperations::OnBlur()
{
    double radius = kBlurRadius;
    CGaussBlur blur;
    RunFixed(blur, &radius, L"menuBlur", kStepBlur, reinterpret_cast<unsigned char*>(&radius), int(sizeof radius));
}

// Makes the result the document's selection; a result without a buffer removes the selection.
// After a swap the caller's channel holds the old one, so it must not be used as the result any
// more. Takes the document's lock, which callers must have released.
void CEditOperations::ReplaceSelection(CChannel8& result)
{
    COVDoc& doc = m_page.m_doc;
    {
        wxMutexLocker lock(doc.m_Lock);
        // Has to come before the swap, while the old selection is still in place. It is kept under
        // its name even when the new state is no selection at all.
        if (doc.m_Channel.GetBuffer())
            doc.KeepSelectionAs(Text(L"Lastarea"));
        if (result.GetBuffer())
            doc.m_Channel.Swap(result);
        else
            doc.m_Channel.Free();
    }
    doc.m_bModified = true;
}

void CEditOperations::OnSelOP(int id)
{
    COVDoc& doc = m_page.m_doc;
    CWaitCursor wait(m_page.GetTopWnd());
    CChannel8 result;
    switch (id) {
    case 16001:
        // The signs are checked before the casts, since a negative side would turn into a huge
        // unsigned one.
        if (doc.m_sizeCavas.x <= 0 || doc.m_sizeCavas.y <= 0
            || !result.Create(unsigned(doc.m_sizeCavas.x), unsigned(doc.m_sizeCavas.y)))
            return;
        std::memset(result.GetBuffer(), 255, result.m_nbyteSize);
        break;
    case 16002:
        {
            // Only the copying needs the lock; the inversion then works on the private copy.
            // Without a selection the command does nothing and does not select everything.
            wxMutexLocker lock(doc.m_Lock);
            if (!doc.m_Channel.GetBuffer() || !result.DuplicateFrom(&doc.m_Channel))
                return;
        }
        // Partly selected samples are mirrored too: 200 becomes 55, so soft edges stay soft.
        for (uint8_t *p = result.GetBuffer(), *end = p + result.m_nbyteSize; p < end; ++p)
            *p = uint8_t(255 - *p);
        break;
    // The result stays without a buffer, which ReplaceSelection takes as removing the selection.
    case 16003:
        break;
    default:
        return;
    }
    ReplaceSelection(result);
}

// Reads a leading whole number after blanks, tabs and one optional sign, and stops at the first
// character that is no digit: " -12px" gives -12, "7.9" gives 7, and text without leading digits
// gives 0.
int CEditOperations::ParseNumber(const wchar_t* text)
{
    if (!text)
        return 0;
    while (*text == L' ' || *text == L'\t')
        ++text;
    const bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    long long value = 0;
    // Limiting after each digit keeps the value at or below INT_MAX, so the next multiplication by
    // 10 cannot overflow the wider type, however many digits follow. The negated limit still fits
    // an int.
    for (; *text >= L'0' && *text <= L'9'; ++text)
        value = std::min<long long>(value * 10 + (*text - L'0'), INT_MAX);
    return int(negative ? -value : value);
}

// Gives 0 both for a cancelled prompt and for an answer that is no positive number, so callers
// need one test only. The buffer has one place more than the answer's length for the closing zero.
int CEditOperations::AskRadius(const wchar_t* titleKey, const wchar_t* labelKey)
{
    wchar_t answer[kAnswerLength + 1] = {};
    if (!m_prompt || !m_prompt(answer, kAnswerLength + 1, Text(titleKey), Text(labelKey)))
        return 0;
    // Zero and negative radii mean nothing.
    return std::max(ParseNumber(answer), 0);
}

void CEditOperations::OnFeather()
{
    const int value = AskRadius(L"selfeather", L"radiusinpixel");
    if (value <= 0)
        return;
    COVDoc& doc = m_page.m_doc;
    CWaitCursor wait(m_page.GetTopWnd());
    CChannel8 result;
    CChannelOP op;
    bool done;
    {
        // The limited number is halved for the operation: 5, if within the limit, is passed as
        // 2.5. The new selection goes into a separate channel, so a failure keeps the old one.
        wxMutexLocker lock(doc.m_Lock);
        done = op.Feather(doc.m_Channel.GetBuffer() ? &doc.m_Channel : nullptr, &result,
                          std::min(value, kMaxFeather) * 0.5);
    }
    if (done)
        ReplaceSelection(result);
}

// The shared path of expand, shrink and edge; they differ in the prompt's title, the operation
// called and the check for an empty outcome.
void CEditOperations::Grow(GROW how)
{
    // Indexed by the value of GROW, so the titles must stay in the order of its members.
    static const wchar_t* const kTitles[] = {L"menuSelExpand", L"menuSelShrink", L"menuSelEdge"};
    const int value = AskRadius(kTitles[int(how)], L"radiusinpixel32");
    if (value <= 0)
        return;
    const int radius = std::min(value, kMaxGrow);
    COVDoc& doc = m_page.m_doc;
    CWaitCursor wait(m_page.GetTopWnd());
    CChannel8 result;
    CChannelOP op;
    bool done = false;
    {
        wxMutexLocker lock(doc.m_Lock);
        CChannel8* selection = doc.m_Channel.GetBuffer() ? &doc.m_Channel : nullptr;
        switch (how) {
        case GROW::kExpand:
            done = op.Expand(selection, &result, radius);
            break;
        case GROW::kShrink:
            done = op.Shrink(selection, &result, radius, true);
            break;
        case GROW::kEdge:
            done = op.Edge(selection, &result, radius);
            break;
        }
    }
    if (!done)
        return;
    // A band or shrunk selection without any selected sample is no selection.
    const uint8_t* samples = result.GetBuffer();
    if (how != GROW::kExpand && samples
        && std::all_of(samples, samples + result.m_nbyteSize, [](uint8_t v) { return v == 0; }))
        result.Free();
    ReplaceSelection(result);
}

void CEditOperations::OnSelExpand() { Grow(GROW::kExpand); }

void CEditOperations::OnSelShrink() { Grow(GROW::kShrink); }

void CEditOperations::OnSelEdge() { Grow(GROW::kEdge); }

void CEditOperations::OnSmartErase()
{
    // A reference to the document's own channel, not a copy, so SmartErase works from the live
    // selection.
    const CChannel8& selection = m_page.m_doc.m_Channel;
    if (selection.GetBuffer())
        SmartErase(&selection);
    else
        m_page.Ask(L"smartEraseNeedSelection", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
}

// Fills the masked part of the current layer from the picture. No mask is nothing to do and gives
// true. False means no layer, a mask that could not be mapped, or a run that failed or was
// stopped; only the last shows a message.
bool CEditOperations::SmartErase(const CChannel8* mask)
{
    if (!mask || !mask->GetBuffer())
        return true;
    COVDoc& doc = m_page.m_doc;
    const wxSharedPtr<COVLayer> layer = CurrentLayer(doc);
    if (!layer)
        return false;
    // The fill softens the area it is given in place: it gets the mask cut
    // to the layer's pixels, never the document's selection itself.
    CChannel8 area;
    CImageInpainting fill;
    INPAINT_PARAM param;
    {
        // This block ends the busy indicator before the runner starts, and the layer's lock is
        // released even earlier.
        CWaitCursor wait(m_page.GetTopWnd());
        bool mapped;
        {
            wxMutexLocker lock(layer->m_Lock);
            mapped = CTool::MapMaskToLayer(layer, &area, mask);
        }
        if (!mapped)
            return false;
        // Chosen from the mapped area, not from the original mask, so only the part lying on this
        // layer counts.
        param.nBlockSize = fill.DecideBestRadius(&area);
    }
    param.pArea = &area;
    param.nExtendMode = 0;
    param.nReserved = 1;
    param.nFeatherArea = 1;
    if (!m_runner || !m_runner(&fill, &param, Text(L"selinpaint"))) {
        m_page.Ask(L"smarterasefaild", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    // The filled area depends on this photo's selection, so the step is marked as not repeatable
    // and carries neither step id nor record.
    m_page.m_history.Backup(HIS_LAYER, -1, Text(L"hismarterase"), false, 0, nullptr, 0);
    // Comes last because the mask may be the document's own channel, which this call takes away;
    // the mask must not be read after it.
    OnSelOP(16003);
    return true;
}

// On the background the selected pixels are painted with a colour the user picks; on another layer
// they become transparent by lowering their alpha.
void CEditOperations::OnDeleteSelected()
{
    COVDoc& doc = m_page.m_doc;
    const wxSharedPtr<COVLayer> layer = CurrentLayer(doc);
    if (!layer || !doc.m_Channel.GetBuffer())
        return;
    const int current = doc.m_nCurLayer;
    const bool background = current == 0;
    CPixel16 fill{0, 0, 0, 0xFFFF};
    if (background) {
        // These point into the fill colour itself. After the chosen colour is assigned to it they
        // show the new samples, which is how the second loop saves the choice. Their order b, g, r
        // must match kFillKeys.
        uint16_t* samples[3] = {&fill.b, &fill.g, &fill.r};
        for (int i = 0; i < 3; ++i)
            *samples[i] = ClampSample(g_Data.GetProfileInt(kFillSection, kFillKeys[i], 0));
        if (!m_choose)
            return;
        // The dialog runs before any lock is taken. A colour with alpha 0 means that nothing was
        // chosen, and then neither pixels nor profile change.
        fill = m_choose(fill);
        if (fill.a == 0)
            return;
        for (int i = 0; i < 3; ++i)
            g_Data.WriteProfileInt(kFillSection, kFillKeys[i], *samples[i]);
    }
    {
        wxMutexLocker docLock(doc.m_Lock);
        wxMutexLocker lock(layer->m_Lock);
        const CChannel8& selection = doc.m_Channel;
        CQuorinImage16& bmp = layer->m_Bmp;
        // The layer's pixels that lie on the selection.
        const wxRect on = wxRect(layer->m_x, layer->m_y, int(bmp.m_nWidth), int(bmp.m_nHeight))
                              .Intersect(wxRect(0, 0, int(selection.m_nWidth), int(selection.m_nHeight)));
        for (int y = on.y; y < on.y + on.height; ++y) {
            const uint8_t* s = selection.GetRow(unsigned(y));
            // The loops run in document coordinates, so the layer's position is subtracted to
            // reach its pixels: for a layer at x = -20, document column 0 is its column 20.
            CPixel16* row = bmp.GetRow(unsigned(y - layer->m_y));
            for (int x = on.x; x < on.x + on.width; ++x) {
                const int v = s[x];
                if (!v)
                    continue;
                CPixel16& p = row[x - layer->m_x];
                if (background) {
                    // A mix weighted by the selection sample. With v = 51, a fill of 65535 over 0
                    // gives 51 * 65535 / 255 = 13107; with v = 255 the fill replaces the pixel.
                    // The largest product, 255 * 65535, fits an int. The background's alpha is
                    // left alone.
                    p.b = uint16_t((v * fill.b + (255 - v) * p.b) / 255);
                    p.g = uint16_t((v * fill.g + (255 - v) * p.g) / 255);
                    p.r = uint16_t((v * fill.r + (255 - v) * p.r) / 255);
                } else {
                    // Takes away the selected share only: alpha 65535 with v = 51 becomes 65535 *
                    // 204 / 255 = 52428, and v = 255 makes it 0.
                    p.a = uint16_t(p.a * (255 - v) / 255);
                }
            }
        }
    }
    m_page.m_history.Backup(HIS_LAYER, current, Text(L"hisdelsel"), false, 0, nullptr, 0);
    doc.m_bModified = true;
}

void CEditOperations::Copy()
{
    COVDoc& doc = m_page.m_doc;
    const wxSharedPtr<COVLayer> layer = CurrentLayer(doc);
    if (!layer || !m_pClipboard)
        return;
    CQuorinImage8 whole;
    // Both locks stay until the end, because the selection's samples are read again after the box
    // has been found.
    wxMutexLocker docLock(doc.m_Lock);
    wxMutexLocker lock(layer->m_Lock);
    if (!layer->m_Bmp.To8BitWithDither(&whole, 1))
        return;
    const CChannel8& selection = doc.m_Channel;
    const wxRect box = selection.GetBuffer() ? SelectionOnLayer(selection, *layer) : wxRect();
    CQuorinImage8 part;
    // If no selected sample lies on the layer, or the smaller picture cannot be created, the whole
    // layer is copied.
    if (box.IsEmpty() || !part.Create(unsigned(box.width), unsigned(box.height))) {
        m_pClipboard->CopyBitmap(&whole);
        return;
    }
    // Transparent black where nothing is selected, the selection's share of
    // the alpha elsewhere.
    std::memset(part.GetBuffer(), 0, size_t(part.m_nTotalPixel) * sizeof(CPixel8));
    // Three origins meet here: the selection uses document coordinates, the converted picture
    // starts at the layer's corner and the part at the box's corner.
    for (int y = box.y; y <= box.GetBottom(); ++y) {
        const uint8_t* s = selection.GetRow(unsigned(y));
        const CPixel8* from = whole.GetRow(unsigned(y - layer->m_y));
        CPixel8* to = part.GetRow(unsigned(y - box.y));
        for (int x = box.x; x <= box.GetRight(); ++x) {
            const int lx = x - layer->m_x;
            if (!s[x] || lx < 0 || lx >= int(whole.m_nWidth))
                continue;
            CPixel8 p = from[lx];
            // Only the alpha is scaled, the colour stays as it is: sample 128 with alpha 200 gives
            // 25600 / 255 = 100.
            p.a = uint8_t(s[x] * p.a / 255);
            to[x - box.x] = p;
        }
    }
    m_pClipboard->CopyBitmap(&part);
}

void CEditOperations::Paste()
{
    CQuorinImage16 picture;
    // The picture is fetched first, so a clipboard without one ends the command before the tool or
    // the document is touched.
    if (!m_pClipboard || !PasteToImage(&picture, *m_pClipboard))
        return;
    COVDoc& doc = m_page.m_doc;
    if (int(doc.m_rgpLayers.size()) >= COVDoc::kMaxCount) {
        // The document's stream and its history name layers by one byte.
        m_page.Ask(L"layerlimit", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    }
    // The current tool is dropped before the list of layers changes.
    m_page.SelectTool(nullptr);
    // The new layer goes directly above the current one: with layer 2 current it gets index 3.
    if (!doc.AddImageLayer(&picture, Text(L"pastelayer"), doc.m_nCurLayer + 1))
        return;
    // A whole document step, since the number of layers has changed.
    m_page.m_history.Backup(HIS_DOCUMENT, -1, Text(L"hisPaste"), false, 0, nullptr, 0);
}
