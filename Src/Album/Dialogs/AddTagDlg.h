#pragma once
#include <string>
#include <vector>

#include <wx/string.h>

#include "DialogSprite.h"
#include "PhotoTagEdit.h"
#include "QuorinImageList.h"

class CFlatSimpleList;
class CPhotoCache;
class CTreeNode;

// The tags dialog ("IDD_DLG_TAG"): the tags already used in the photo
// library on the left, the tags of one photo (its EXIF keywords) on the
// right. Library tags are moved over (1015), new ones typed (1014, 1017),
// photo tags removed (1020). Nothing is written before OK, which writes the
// keywords into the photo and replaces its database record; a photo that
// cannot be written keeps the dialog open, so no edit is lost.
class CAddTagDlg : public CDialogSprite {
public:
    static constexpr unsigned kLibraryListId = 1013;
    static constexpr unsigned kNewTagEditId = 1014;
    static constexpr unsigned kAddTagId = 1015;
    static constexpr unsigned kNewTagId = 1017;
    static constexpr unsigned kPhotoListId = 1018;
    static constexpr unsigned kDelTagId = 1020;
    // Characters the new-tag field takes.
    static constexpr int kNewTagChars = 30;
    // "arrow.png": 16-pixel cells; 1 the typed tag's button, 2 the library
    // tag's button.
    static constexpr int kArrowCell = 16;
    static constexpr size_t kNewTagArrow = 1;
    static constexpr size_t kLibraryTagArrow = 2;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    // The database whose record of the photo OK replaces.
    explicit CAddTagDlg(CPhotoCache& database);

    // What the album's tag command runs for one photo: the dialog over the
    // main window, offering the children of tagNode (the search page's tag
    // branch; may be null) as library tags. The end code of DoModal (kIDOK
    // once the tags are written), 0 when the dialog could not be made.
    static int EditPhotoTags(const wchar_t* photoPath, const CTreeNode* tagNode, CPhotoCache& database);

    // Set by the opener before DoModal; neither is owned.
    void SetPhotoPath(const wchar_t* path) { m_pPhotoPath = path; }
    void SetTagNode(const CTreeNode* node) { m_pTagNode = node; }
    // Tests answer the messages themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

    // A selection (3) or typing (13) updates the buttons first.
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void OnBtnClicked(unsigned id) override;
    bool OnInitDialog() override;
    void Free(bool all) override;

    // Appends a tag to the photo's tags: a tag with a blank says
    // "Tagnoblank"; an empty one or one the photo has (ignoring case) is
    // refused without a word.
    bool AddTagToList(const wxString& text);
    // The photo's tags from its keywords (none when they cannot be read).
    void GetFileTags();
    // The library tags: the named children of the tag node, in order.
    void GetPhotoDBTags();
    // Refills both lists; neither keeps a selection.
    void UpdateList();
    void UpdateButton();
    void OnAddTag();
    void OnNewTag();
    void OnDelTag();

    const std::vector<wxString>& GetLibraryTags() const { return m_libraryTags; }
    const std::vector<wxString>& GetPhotoTags() const { return m_photoTags.Tags(); }
    CFlatSimpleList* m_pList1 = nullptr;
    CFlatSimpleList* m_pList2 = nullptr;

private:
    void Say(const char* key, const wxString& suffix);
    void EnableItem(unsigned id, bool enable);

    CQuorinImageList m_arrows;
    std::vector<wxString> m_libraryTags;
    CPhotoTagEdit m_photoTags;
    const wchar_t* m_pPhotoPath = nullptr;
    const CTreeNode* m_pTagNode = nullptr;
    std::wstring m_strNewTag;
    CPhotoCache& m_db;
    MessageBox m_pMessageBox = nullptr;
};
