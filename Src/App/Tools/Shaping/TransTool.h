#pragma once
#include <functional>

#include <wx/sharedptr.h>

#include "CropTool.h"
#include "QuorinImage16.h"
#include "ShapeTransform.h"

class COVLayer;

// The transform tool scales, turns and distorts the current floating layer:
// a crop box laid around the layer, without the picture's limits, turned
// anywhere outside it, and in free mode with each corner on its own. The
// layer shows a quick, coarser rendering after every change; applying
// renders it at full quality and records one layer step.
class CTransTool : public CCropTool {
public:
    static constexpr unsigned kKeepRatioItem = 30011;
    static constexpr unsigned kKeepShapeItem = 30012;
    static constexpr unsigned kFreeItem = 30013;
    // Runs the full-quality transform of the source in place; by default
    // under the progress box.
    using FinalRun = std::function<bool(CShapeTransform& transform, SHAPETRANSFORM_PARAM& param, CQuorinImage16& image)>;

    CTransTool();

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    void ProcessMessage(SpriteMesPtr mes) override;
    // Renders at full quality and records the step; on failure the layer
    // gets its source back.
    bool Crop() override;
    // The quick rendering.
    void UpdatePreview() override;

    // Keep ratio (the source's), keep shape, or free corners.
    void SetMode(unsigned item);
    // Whether the box differs from the layer's rectangle on entering.
    bool IsAdjusted() const;
    // Fills the record from the corners and renders; false leaves the layer.
    bool DoTransform(bool final);
    // The record for the corners and a sampling step.
    static SHAPETRANSFORM_PARAM MakeParam(const wxPoint corners[4], int step, wxRect* bounds);
    // Handles a and b apart (document pixels).
    double GetCtrlDistange(int a, int b) const;

    void SetFinalRun(FinalRun run) { m_finalRun = std::move(run); }
    const wxSharedPtr<COVLayer>& GetLayer() const { return m_pLayer; }

private:
    void UpdateChecks();
    // The layer's source and place as on entering.
    void RestoreSource();

    wxSharedPtr<COVLayer> m_pLayer;
    CQuorinImage16 m_source;
    wxPoint m_ptSource;
    wxRect m_rcInitial;
    CShapeTransform m_transform;
    SHAPETRANSFORM_PARAM m_param;
    FinalRun m_finalRun;
};
