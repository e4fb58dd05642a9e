#pragma once
#include <string>
#include <vector>

#include <wx/string.h>

#include "DialogSprite.h"
#include "ImageCodec.h"
#include "RenameConvert.h"
#include "SMenu.h"

class CEditSprite;
class CPhotoItem;
class CSCheckBox;
class CSStaticText;

// Renames one photo or converts photos to JPEG, BMP or PNG ("IDD_DLG_RENAME").
// With one photo the user edits its name (without the extension) and may
// pick another format; with several only the format, and each photo of
// another type gets a converted copy beside it under its own name. What OK
// will do is shown as the controls change, names already taken included;
// no existing file is ever replaced.
//
// The album grid opens it for its selected items with RenamePhotos.
class CRenameDlg : public CDialogSprite {
public:
    // One photo to process: its path and its display name (only the path is
    // used).
    struct RENAME_FILE {
        static constexpr size_t kPathChars = 1024;
        static constexpr size_t kNameChars = 256;
        wchar_t path[kPathChars] = {};
        wchar_t name[kNameChars] = {};
    };

    enum : unsigned {
        kNameEdit = 1003,
        kFormatButton = 1199,
        kDeleteCheck = 1202,
        kOutcomeText = 1204,
        kFormatMenuId = 1200,
        // Format menu items.
        kMenuJpg = 101,
        kMenuBmp = 102,
        kMenuPng = 103,
    };
    static constexpr int kNameLength = 200;
    // Taken names listed at most in the outcome of several photos.
    static constexpr size_t kTakenShown = 3;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    // The grid's entry: the selected items in grid order. Folders and paths
    // too long to hold are left out; when a photo remains, the dialog runs
    // modally over the main window. Its end code, 0 when it did not run.
    static int RenamePhotos(const std::vector<const CPhotoItem*>& selected);

    // Appends a photo; false (nothing added) for a path that does not fit.
    bool AddFile(const wxString& path, const wxString& name);
    // Tests answer the messages themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void OnSetDefaultFocus() override;
    bool OnInitDialog() override;

    // Caption of the format button and visibility of the delete check box
    // for the target type; the outcome follows.
    void UpdateInterface();
    void PopupExtMenu();
    // The target type chosen through the format menu (101 JPEG, 102 BMP,
    // 103 PNG); other items leave it.
    void ChooseFormat(unsigned item);

    // The work as the controls stand: photos, name, target type and the
    // delete choice.
    CRenameConvert Job() const;
    // A plan in words: one photo's new file name or why it cannot be had;
    // for several, how many get a new file and which names are taken.
    static wxString DescribePlan(const std::vector<CRenameConvert::TARGET>& plan, bool single);

    int GetTargetType() const { return m_nTargetType; }
    const std::wstring& GetNameText() const { return m_strName; }

    std::vector<RENAME_FILE> m_files;
    CEditSprite* m_edit = nullptr;
    CSButton* m_ext = nullptr;
    CSCheckBox* m_check = nullptr;
    CSStaticText* m_outcome = nullptr;
    CSMenu m_menu;

private:
    void ShowOutcome();
    int Say(const wxString& text, int icon);
    // The edit field's text as the name (one photo only).
    void ReadName();

    std::wstring m_strName;
    int m_nTargetType = IMAGE_TYPE_JPEG;
    MessageBox m_pMessageBox = nullptr;
};
