#pragma once
#include <functional>

#include "DialogSprite.h"
#include "MetroPanel.h"
#include "QuorinImageList.h"
#include "SMenu.h"

class COVDoc;
class CQuorinImage16;

// The next steps after an extraction, layout "IDD_DLG_AFTERMAT": large tiles
// for a new background from a picture or a preset, smaller ones for the
// object on a layer of its own (and, for a floating layer, deleting the
// outside or separating the object), a tile opening a menu of effects for the
// layer behind the object, a button that saves the cut-out as PNG and one
// option (control 1208). It only reports the choice: a tile or menu item ends
// it with kIDOK and `m_nChoice`; OK and cancel ask "cancelmatwar" first and
// end it with kIDCancel, which drops the result.
class CAfterMattingDlg : public CDialogSprite {
public:
    enum : unsigned {
        kTilePlaceholder = 1121,
        kOptionID = 1208,
        kSaveID = 1230,
        kPanelID = 9999,
        kMenuID = 9998,
    };
    // Choices.
    enum : int {
        kDeleteOutside = 10,
        kSeparate = 11,
        kDuplicate = 12,
        kChangeBack = 101,
        kBlurBack = 102,
        kGraphicBack = 103,
        kDegrade = 104,
        kFilter = 105,
        kFilm = 106,
        kCurve = 107,
        kColorAdjust = 108,
        kColorCurve = 109,
        kColorMix = 110,
        kTone = 111,
    };
    // The tile that opens the menu shares its id with the menu's first item.
    static constexpr unsigned kMoreTile = kBlurBack;
    static constexpr int kIconCell = 80;

    // Saves the cut-out (the save dialog's layer export unless replaced).
    using SaveLayer = std::function<void(CQuorinImage16* result, const wchar_t* name)>;
    // The yes/no question before the dialog closes without a choice.
    using Ask = std::function<bool(const wchar_t* text)>;

    CAfterMattingDlg();

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // OK means cancel here.
    bool OnOK() override;
    void OnCancel() override;
    bool CreatePanel();
    // Whether the delete and separate tiles are offered: the document's
    // current layer floats.
    bool OffersLayerRow() const;

    COVDoc* m_pDoc = nullptr;
    CQuorinImage16* m_pResult = nullptr;
    int m_nChoice = 0;
    unsigned m_nOption = 0;
    CSMenu m_menu;
    CMetroPanel m_tiles;
    CQuorinImageList m_icons;
    SaveLayer m_saveLayer;
    Ask m_ask;

private:
    // A large tile's picture: icon, bold caption and wrapped tip.
    bool LargeTile(CQuorinImage8* out, int width, int height, int icon, const char* caption, const char* tip);
    // A small tile's picture: icon and centred bold caption.
    bool SmallTile(CQuorinImage8* out, int width, int height, int icon, const char* caption);
    void Choose(int choice);
    void PopupMore();
};
