#pragma once
#include <wx/string.h>

#include "DialogSprite.h"
#include "MetaData.h"
#include "QuorinImageList.h"
#include "SPropertyList.h"

// A photo's metadata as a property list: the file, the camera's texts, the
// exposure and the GPS position, in groups. For a JPEG the first OK turns a
// fixed set of rows editable and the second writes them back into the
// file's EXIF; the map button shows the GPS position on a web map in the
// desktop's browser.
//
// Use: construct, SetInfo and SetPath (both owned by the caller, who reads
// the record again or drops it afterwards: a failed write may leave edited
// values in it), Create with "IDD_DLG_EXIF", DoModal.
class CExifDlg : public CDialogSprite {
public:
    static constexpr unsigned kListId = 100;
    static constexpr unsigned kMapButtonId = 1126;
    static constexpr int kIconCellWidth = 16;
    // Where the list sits: this far from the left and top, leaving this much
    // of the dialog's width and height.
    static constexpr int kListX = 10;
    static constexpr int kListY = 40;
    static constexpr int kListWidthLeft = 20;
    static constexpr int kListHeightLeft = 80;
    static constexpr int kLabelColumn = 200;

    // Groups and their cells in the icon strip.
    enum : unsigned { kGroupFile = 1001, kGroupGeneral = 1002, kGroupCamera = 1003, kGroupGps = 1004 };
    enum : int { kIconFile = 0, kIconGeneral = 1, kIconCamera = 2, kIconGps = 3, kIconCount = 4 };
    // Row ids; both GPS rows carry kRowGps.
    enum : unsigned {
        kRowName = 1,
        kRowWidth = 2,
        kRowHeight = 3,
        kRowLength = 4,
        kRowFileTime = 5,
        kRowMaker = 6,
        kRowModel = 7,
        kRowSoftware = 8,
        kRowDescription = 9,
        kRowArtist = 10,
        kRowCopyright = 11,
        kRowTime = 12,
        kRowColorSpace = 14,
        kRowFNumber = 15,
        kRowShutter = 16,
        kRowISO = 17,
        kRowProgram = 18,
        kRowBias = 19,
        kRowMeter = 20,
        kRowFlash = 21,
        kRowFlashEnergy = 22,
        kRowLight = 23,
        kRowFocal = 24,
        kRowDistance = 25,
        kRowGps = 26,
    };
    // The largest ISO speed the 16-bit tag holds (65535 means none).
    static constexpr long kMaxISO = 65534;

    // Hands the map address to the desktop's browser; true when started.
    using Opener = bool (*)(const wxString& url);
    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    CExifDlg();
    // Runs the dialog modally on the record and the path; nothing when it
    // cannot open.
    static void Show(CMetaData::EXIF_INFO* info, const wxString& path);

    void SetInfo(CMetaData::EXIF_INFO* info) { m_pInfo = info; }
    void SetPath(const wxString& path) { m_strPath = path; }
    // Tests open the map and answer the messages themselves.
    void SetOpener(Opener opener) { m_pOpener = opener; }
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

    // False (the dialog does not open) without a record or a path, without
    // the icon strip or when the list cannot be made.
    bool OnInitDialog() override;
    // Builds the groups and their rows from the record; a group without
    // rows is left out.
    void PrepareTree();
    // The OK button reads "Edit" in view mode and "OK" in edit mode for a
    // JPEG and is disabled for other files; the map button is enabled only
    // for a position the map can be given.
    void UpdateButton();
    bool ProcessMessage(SpriteMesPtr mes) override;
    // View mode: the editable rows open for editing, the dialog stays.
    // Edit mode: the value being typed is committed and the file written;
    // only then the dialog closes.
    bool OnOK() override;
    // Puts the edited rows into the record and rewrites the file's EXIF from
    // it; the result of the write. An ISO speed the tag cannot hold is
    // explained and nothing is written.
    bool ModifyEXIF();
    // Opens the web map at the position; false when there is none or the
    // browser could not be started.
    bool GotoMap();
    // The direct child row with that id, or null.
    static CPropItem* GetPropItem(CPropItem* parent, unsigned id);
    void Free(bool all) override;

    bool IsEditMode() const { return m_bEditMode; }
    CPropItem& GetRoot() { return m_root; }
    CSPropertyList& GetList() { return m_list; }

private:
    // Adds a group row to the root when it received rows, else drops it.
    CPropItem* AddGroup(CPropItem* group, unsigned id, const char* key, int icon, bool expanded);
    void OpenEditableRows(CPropItem* group);
    int Say(const wxString& text, int icon);

    CSPropertyList m_list;
    CPropItem m_root;
    CQuorinImageList m_icons;
    bool m_bEditMode = false;
    CPropItem* m_pGeneral = nullptr;
    CPropItem* m_pCamera = nullptr;
    CMetaData::EXIF_INFO* m_pInfo = nullptr;
    wxString m_strPath;
    Opener m_pOpener;
    MessageBox m_pMessageBox = nullptr;
};
