#pragma once
#include <wx/gdicmn.h>
#include <wx/sharedptr.h>

#include "OVLayer.h"
#include "QuorinImage8.h"
#include "TreeNode.h"

// One row of the layers pane: the layer it shows (shared with the document),
// its thumbnail, made when the row is first drawn, and where the eye, the
// opacity bar and the blend-mode label lie in the list's content, for the
// pointer. The background's row has no bar and no label.
class CLayerNode : public CTreeNode {
public:
    explicit CLayerNode(const wxSharedPtr<COVLayer>& layer) : CTreeNode(layer->m_szName), m_pLayer(layer) {}

    wxSharedPtr<COVLayer> m_pLayer;
    CQuorinImage8 m_thumb;
    wxRect m_rcEye;
    wxRect m_rcBar;
    wxRect m_rcLabel;
};
