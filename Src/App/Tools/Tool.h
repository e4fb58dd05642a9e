#pragma once
#include <memory>

#include <wx/sharedptr.h>

#include "PreviewObject.h"
#include "SpriteMessage.h"

class CChannel8;
class COVDoc;
class COVHistory;
class COVLayer;
class CPanelSprite;
class CQuorinImage8;
class CQuorinImage16;

// An editing tool: an id (also its palette button's and its history steps'
// id), an icon cell of the tool strip, a caption and an optional property
// panel that the view shows while the tool is current. Tools live as long
// as the process, as members of the one tool management.
class CTool : public CPreviewObject {
public:
    static constexpr int kNameLength = 128;

    CTool();
    // Out of line, where the panel's class is complete.
    ~CTool() override;
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // False when the tool refuses to become current.
    virtual bool OnEnterTool() { return true; }
    // The tool commits or drops its pending work.
    virtual void OnLeaveTool() {}
    // Stores id, icon (not owned) and name (cut); false, nothing stored,
    // without an icon with pixels. Tools with a panel build it after this.
    virtual bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name);
    // Messages of the tool's panel, algorithm ends and the view's commands
    // it does not handle itself.
    virtual void ProcessMessage(SpriteMesPtr) {}

    // out becomes a zero channel of the layer's bitmap size holding the
    // document-sized mask's samples that fall on the layer. False only when
    // out cannot be made.
    static bool MapMaskToLayer(const wxSharedPtr<COVLayer>& layer, CChannel8* out, const CChannel8* docMask);
    // A document-sized transparent image with the layer's pixels at its
    // place, clipped to the canvas. False without a document in the view,
    // for a layer of another document, or without memory.
    bool CreateMappedLayerImage(const wxSharedPtr<COVLayer>& layer, CQuorinImage16* out) const;
    // Puts a document-sized image back into the layer: the layer grows to
    // the union of its rectangle and the image's opaque pixels. False
    // without memory.
    static bool CopyMappedImageToLayer(const wxSharedPtr<COVLayer>& layer, const CQuorinImage16* image);
    // A document rectangle in the layer bitmap's coordinates, clipped to
    // the bitmap (never negative in size).
    static wxRect MapRectToLayer(const wxSharedPtr<COVLayer>& layer, const wxRect& docRect);

    unsigned GetId() const { return m_nID; }
    const wchar_t* GetName() const { return m_szName; }
    CQuorinImage8* GetIcon() const { return m_pIcon; }
    CPanelSprite* GetPanel() const { return m_pPanel.get(); }
    // Frees and deletes the panel with its children.
    void FreePanel();

protected:
    // The document of the view the tool is current in and its page's
    // history; null without them.
    COVDoc* GetDocument() const;
    COVHistory* GetHistory() const;
    // Makes no tool current in the view's page.
    void Deselect();

    unsigned m_nID = 0;
    CQuorinImage8* m_pIcon = nullptr;
    wchar_t m_szName[kNameLength] = {};
    std::unique_ptr<CPanelSprite> m_pPanel;
};
