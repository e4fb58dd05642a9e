#pragma once
#include "Channel8.h"
#include "MaskTool.h"

// The base of the tools with which the user draws a closed outline that is
// then applied as a mask (the filled outline at the document's size).
class CMaskSelectTool : public CMaskTool {
public:
    bool OnEnterTool() override;
    // An outline in progress ends.
    void OnLeaveTool() override;

    virtual void BeginSelection();
    virtual void EndSelection();

    bool IsSelecting() const { return m_bSelecting; }

protected:
    bool m_bSelecting = false;
    CChannel8 m_selection;
};
