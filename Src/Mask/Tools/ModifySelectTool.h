#pragma once
#include "Channel8.h"
#include "MaskInOutPolygon.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"

// The modify lasso of the tool page: corrects a finished extraction by
// outline. A polygon or a free-hand lasso removes the alpha inside it, or
// with Shift adds it back (optionally with the source colours); the smart
// edge pass can then refine the alpha around the changed pixels. Each
// application is one undo step whose rectangle covers every pixel it
// changed, the smart edge band included.
class CModifySelectTool : public CMaskInOutPolygon {
public:
    static constexpr unsigned kID = 3020;
    enum : unsigned { kPanelID = 30000, kRecoverItem = 30001, kSmartEdgeItem = 30002 };
    static constexpr int kCheckCell = 20;

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    // Records the "start" step on a page without history and makes the
    // changed mask at the document's size.
    bool OnEnterTool() override;
    // An outline in progress stays unfinished.
    void OnLeaveTool() override;
    void ProcessMessage(SpriteMesPtr mes) override;
    // Shift adds, otherwise the outline removes; Control shows the lasso
    // cursor.
    void UpdateStatus() override;
    void UpdateCursor() override;
    // Removes or adds the alpha under the filled outline, then the smart
    // edge pass, then the undo step.
    void ApplyMask(CChannel8* selection) override;

    // The alpha change alone, without smart edge or history: the changed
    // mask and the rectangle from the first touched column and row to the
    // document's right and bottom edges (empty when the outline is empty).
    wxRect ChangeAlpha(const CChannel8& selection);

    bool IsAddMode() const { return m_nCombine == kAdd; }
    void SetAddMode(bool add) { m_nCombine = add ? kAdd : kSubtract; }
    const CChannel8& GetChangedMask() const { return m_changed; }
    // The rectangle of the last recorded step.
    const wxRect& GetLastStepRect() const { return m_rcLastStep; }

    bool m_bSmartEdge = true;
    bool m_bRecoverColor = true;

private:
    void ShowChecks();

    CPanelSprite m_panel;
    CQuorinImageList m_checks;
    CChannel8 m_changed;
    wxRect m_rcLastStep;
};
