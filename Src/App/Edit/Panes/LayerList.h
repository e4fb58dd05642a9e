#pragma once
#include <wx/sharedptr.h>

#include "FlatSimpleList.h"
#include "LayerNode.h"
#include "QuorinImage8.h"
#include "SMenu.h"

class CSEditPage;

// The layers pane's list: one 50-pixel row per layer, topmost first, with
// the thumbnail, the eye (shown or hidden), the blend-mode label with its
// menu and the opacity bar; a press on one of those changes the layer
// without selecting the row, any other press selects it.
class CSLayerList : public CFlatSimpleList {
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kThumbSide = 40;
    // Parts of a row under the pointer.
    enum : int { kHotNone = -1, kHotEye = 0, kHotLabel = 1, kHotBar = 2 };
    static constexpr unsigned kMenuId = 100;
    // Blend-mode menu items are this plus the mode.
    static constexpr unsigned kFirstBlendItem = 23000;
    static constexpr unsigned kLastBlendItem = 23099;

    void SetEditPage(CSEditPage* page) { m_pPage = page; }

    bool OnCreate() override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint, wxMouseEvent&) override {}
    bool OnSetCursor(wxPoint p) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool DrawItem(int row) override;

    // Appends the row of a layer.
    bool AddLayerNode(const wxSharedPtr<COVLayer>& layer);
    CLayerNode* Node(int row) const;
    // The row's eye, bar and label in content coordinates for a list of
    // that width (no bar or label on the background).
    static void PlaceParts(CLayerNode& node, int row, int listWidth);
    // The part of the row at a point in content coordinates; a later test
    // wins.
    static int HotPartAt(const CLayerNode& node, wxPoint content);

    // The layer's 40-pixel thumbnail over a 5-pixel checkerboard, of the
    // canvas's proportions; false when it cannot be made.
    static bool PrepareThumb(const COVLayer& layer, wxSize canvas, CQuorinImage8* out);

    // The layer property changes, each one step of the layer properties.
    void ShowHideLayer(int row);
    // Opacity from a press at list x on the row's bar.
    void ChangeOpacity(int row, int x);
    void OnChangeBlendModeMenu();
    // The same mode again changes nothing.
    void SetBlendMode(int row, int mode);

    CQuorinImage8 m_eye;
    CQuorinImage8 m_arrow;
    CSMenu m_blendMenu;
    int m_nHotPart = kHotNone;

private:
    // Records the properties step of a change and marks the document.
    void RecordProperties(const char* captionKey);

    CSEditPage* m_pPage = nullptr;
    // The row whose blend-mode menu is open.
    int m_nMenuRow = -1;
};
