#pragma once
#include <atomic>
#include <functional>

#include "CursorSprite.h"
#include "MetaData.h"
#include "PanelSprite.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "SScrollBar.h"
#include "SelectionOutline.h"
#include "ZoomableView.h"

class COVDoc;
class CPreviewObject;
class CSEditPage;

// The picture area of an edit page: the document's visible layers composed
// at the current zoom over a checkerboard, the selection outlined with
// marching ants, a command panel along the top (zoom buttons, histogram and
// the zoom ratio), two scroll bars and the page's tab thumbnail. Without a
// current tool a left drag pans a picture that does not fit, the wheel and
// pinches zoom about the pointer, and the arrow keys scroll.
class CSEditView : public CZoomableView {
public:
    // Child sprites.
    static constexpr unsigned kCommandPanelId = 1;
    static constexpr unsigned kVScrollId = 101;
    static constexpr unsigned kHScrollId = 102;
    static constexpr unsigned kOverlayId = 103;
    static constexpr unsigned kCursorId = 104;
    static constexpr unsigned kSelPanelId = 2;
    static constexpr unsigned kRatioMenuId = 200;
    static constexpr unsigned kSelMenuId = 201;
    static constexpr unsigned kSelSubMenuId = 202;
    // Command panel items.
    enum : unsigned {
        kZoomInItem = 1,
        kZoomOutItem = 2,
        kBestFitItem = 3,
        kRealSizeItem = 4,
        // Runs the editing wizard (not on plug-in pages).
        kSaveItem = 11,
        kInfoItem = 12,
        kWizardItem = 13,
        kAddImageItem = 15,
        kPrintItem = 22,
        kHistogramItem = 21,
        kRatioItem = 31,
        // Hands the picture back to the host editor (plug-in edit mode).
        kPluginApplyItem = 99,
    };
    // Selection panel items: clear the selection, feather it, smart erase,
    // the selection menu.
    enum : unsigned { kSelClearItem = 101, kSelFeatherItem = 102, kSelEraseItem = 103, kSelMoreItem = 104 };
    static constexpr int kSelIcon = 20;
    // Ratio menu: best fit, then the listed ratios from id 2 on.
    static constexpr unsigned kMenuBestFit = 1;
    static constexpr int kMenuRatioCount = 9;
    static constexpr double kMenuRatios[kMenuRatioCount] = {8.0, 4.0, 2.0, 1.0, 0.666667, 0.5, 0.333333, 0.25, 0.1};
    static constexpr int kPanelHeight = 40;
    // The zoom icons (zoom in, zoom out, real size, best fit) are cut from
    // the strip the extraction view shares, then shown at 19 pixels.
    static constexpr int kIconCell = 24;
    static constexpr int kSmallIcon = 19;
    // One scroll-bar arrow step, in display pixels.
    static constexpr int kScrollStep = 16;
    // Where a current tool's property panel lies.
    static constexpr int kToolPanelX = 300;
    static constexpr int kToolPanelWidth = 400;

    // The page's document; set before the view is created.
    void SetDocument(COVDoc* doc) { m_pDoc = doc; }
    COVDoc* GetDocument() const { return m_pDoc; }
    CSEditPage* GetEditPage() const;

    bool OnCreate() override;
    // Loads the command icons and adds the command panel's items.
    bool CreatePanel();
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    void Free(bool all) override;

    // Under the document's mutex: the document has a bottom layer with
    // pixels, whose size becomes the source size.
    bool HasBitmap() override;
    // Clamps the visible part, shows the ratio and recomposes.
    void CaculateRect(wxPoint origin) override;

    // Composes the visible part of every visible layer at display size.
    void UpdateView();
    // Rebuilds the outline of the document's selection at display size.
    void UpdateSelMap();
    void UpdateScrollBar();
    void UpdateViewThumb();
    void UpdateHistogram();
    // Drops the composed picture (the page is put aside).
    void FreeViewBitmap();
    // The tab thumbnail; read on the GUI thread.
    const CQuorinImage8* GetThumb() const { return &m_thumb; }
    // A copy of the composed picture and where it lies in the view.
    bool CopyViewBitmap(CQuorinImage8* out, wxRect* display) const;

    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Items of the command or the selection panel (message 96).
    void ProcessPanelFeedback(unsigned id);
    void PopupRatioMenu();
    // Runs the editing wizard; its choice goes to the edit page as a menu
    // command (the local-contrast sharpening straight to the page's sharpen
    // dialog). Cancel, or a wizard that cannot be made, does nothing.
    void RunWizard();
    // The selection menu of the edit menu table, under the selection
    // panel's last item.
    void PopupSelMenu();
    // Places the selection panel at the selection's top-left corner (20
    // pixels above it when there is room), or hides it: without a
    // selection, when the corner lies outside the picture area, or while a
    // tool other than a selection tool is current.
    void UpdateInterface();
    const CPanelSprite& GetCmdPanel() const { return m_cmdPanel; }
    const CPanelSprite& GetSelPanel() const { return m_selPanel; }

    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnTrackZoom(wxPoint p, double magnification) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    bool AcceptFocus() override { return true; }

    // Makes the object current (null: none): it draws into the overlay,
    // gets the events first, and a listed tool's panel shows over the
    // picture.
    void SetObject(CPreviewObject* object);
    CPreviewObject* GetObject() const { return m_pObject; }
    // The current object's marks are drawn again.
    void RedrawOverlay();
    // The top-left corner of the picture area, to which the points handed
    // to the current object are relative.
    wxPoint GetAreaOrigin() const;
    // Whether the Space key is held; tests replace it.
    bool (*m_pSpaceHeld)() = DefaultSpaceHeld;
    static bool DefaultSpaceHeld();

    // While a tool drags: when the view point lies within 5 pixels of an
    // edge of the picture area and more picture lies beyond it, the picture
    // scrolls that way by a sixth of the display, pausing 100 ms a step so
    // that the scrolling keeps a pace the user can follow.
    void TryMoveViewByOutsidePoint(wxPoint p);
    // The view point lies on a visible scroll bar.
    bool PtInScrollBar(wxPoint p) const;
    // The document's selection is kept as the saved selection named by the
    // text of "Lastarea", then dropped; the view recomposes.
    void ClearSelection();
    // The metadata dialog on the document's file, whose metadata the page
    // then reads again (the dialog may have written it); a file without
    // readable metadata gives a message instead.
    void ShowExifDialog();
    // Runs the metadata dialog on a record read from the file at the path;
    // by default the photo library's. Tests replace it.
    using ExifDialog = std::function<void(CMetaData::EXIF_INFO* info, const wchar_t* path)>;
    void SetExifDialog(ExifDialog dialog) { m_exifDialog = std::move(dialog); }

    // The whole picture is visible.
    bool PictureFits() const;
    // The document point at the centre of the display rectangle.
    wxPoint DisplayCentre() const;

    // While set the wheel does not zoom (drawing selection tools set it).
    bool m_bWheelLock = false;
    // The pause after each auto-scroll step; tests replace it.
    void (*m_pScrollPause)() = DefaultScrollPause;
    static void DefaultScrollPause();

private:
    void SetRatioText();
    // The event goes to the current object: Space is not held, an object
    // is current, and no child lies under p or the object holds the mouse.
    bool OfferedToObject(wxPoint p);
    // A left press may start a hand pan here.
    bool MayPan(wxPoint p);

    COVDoc* m_pDoc = nullptr;
    CQuorinImageList m_cmdIcons;
    wxPoint m_ptPanAnchor;
    CSelectionOutline m_outline;
    CPanelSprite m_cmdPanel;
    CPanelSprite m_selPanel;
    CQuorinImageList m_selIcons;
    CSMenu m_ratioMenu;
    CSMenu m_selMenu;
    CSMenu m_selSubMenu;
    // The composed picture; written under the sprite's mutex.
    CQuorinImage8 m_bmpView;
    int m_nLastDocWidth = -1;
    int m_nLastDocHeight = -1;
    CQuorinImage8 m_thumb;
    CQuorinImage8 m_histogram;
    CSScrollBar m_hScroll;
    CSScrollBar m_vScroll;
    int m_nLastSecond = -1;
    CSOverlay m_overlay;
    CCursorSprite m_cursor;
    CPreviewObject* m_pObject = nullptr;
    // The last point seen, relative to the picture area while an object is
    // current.
    wxPoint m_ptLast;
    // The left press went to the current object and the button is down.
    bool m_bPressed = false;
    CSprite* m_pToolPanel = nullptr;
    std::atomic<bool> m_bRecomposeAsked{false};
    ExifDialog m_exifDialog = DefaultExifDialog;
    static void DefaultExifDialog(CMetaData::EXIF_INFO* info, const wchar_t* path);
};
