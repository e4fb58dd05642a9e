#pragma once
#include <vector>

#include "CameraTool.h"
#include "ColorRangeTool.h"
#include "CropTool.h"
#include "EditingTools.h"
#include "FreeCropTool.h"
#include "FreePaintTool.h"
#include "FreeSelTool.h"
#include "MoveTool.h"
#include "PolygonSelTool.h"
#include "QuorinImageList.h"
#include "RectSelTool.h"
#include "RedeyeTool.h"
#include "RepairTool.h"
#include "RoundSelTool.h"
#include "ShapeChangeTool.h"
#include "TextTool.h"
#include "TransTool.h"

class CPreviewObject;
class CTool;

// The one owner of the editing tools: creates them once at start-up with
// their icon cells of "toolbar.png" and their captions, knows which preview
// objects are tools, and frees their panels at shut-down. Tools enter the
// list as their classes are built.
class CToolManagement : public IEditingTools {
public:
    static constexpr int kIconCell = 24;

    CToolManagement();
    ~CToolManagement() override;
    CToolManagement(const CToolManagement&) = delete;
    CToolManagement& operator=(const CToolManagement&) = delete;

    // Loads the icon strip and creates every tool in list order, logging
    // each step; the first failure returns false with the list empty.
    bool Create() override;
    // Frees every tool's panel and empties the list.
    void Free() override;
    // Whether the object is one of the listed tools.
    bool IsTool(const CPreviewObject* object) const;

    const std::vector<CTool*>& GetTools() const { return m_rgTools; }
    const CQuorinImageList& GetIcons() const { return m_Icons; }

    CPolygonSelTool m_PolygonSel;
    CColorRangeTool m_ColorRange;
    CFreeSelTool m_FreeSel;
    CRectSelTool m_RectSel;
    CRoundSelTool m_RoundSel;
    CFreePaintTool m_FreePaint;
    CCameraTool m_Camera;
    // The tools, in list order.
    CCropTool m_cropTool;
    CFreeCropTool m_freeCropTool;
    CShapeChangeTool m_shapeTool;
    CRepairTool m_Repair;
    CRedeyeTool m_Redeye;
    CMoveTool m_moveTool;
    CTransTool m_transTool;
    CTextTool m_textTool;

private:
    std::vector<CTool*> m_rgTools;
    CQuorinImageList m_Icons;
};

extern CToolManagement g_Tools;
