#pragma once
#include <wx/string.h>

class COVDoc;
class COVHistory;
class CQuorinImage8;
class CSTabPage;
class IEditedDocument;

// What the main window, its tab frame and the dialog bases use of the edit
// and extraction pages: opening files into pages, closing pages, the
// crash-recovery record and the edited document.
class IEditWorkspace {
public:
    virtual ~IEditWorkspace() = default;
    // Opens a picture or camera raw file in a new edit page.
    virtual bool DevelopFile(const wxString& path) = 0;
    // Opens a copy of a document made in memory (a merge of several photos)
    // in a new edit page titled by the file name of `path`.
    virtual bool DevelopDocument(const wxString& path, const COVDoc& doc) = 0;
    // Opens a project file.
    virtual bool LoadProject(const wxString& path) = 0;
    // The crash-recovery offer of the normal mode.
    virtual void CheckCrushFlags() = 0;
    // Closes an edit or extraction page; false when the page refuses.
    virtual bool OnClosePage(CSTabPage* page) = 0;
    // Rewrites the crash-recovery record.
    virtual void OnEditPageChanged() = 0;
    // The small preview an edit page's view keeps, for the tab's tip; null
    // for other pages or when it has none.
    virtual const CQuorinImage8* GetPagePreview(CSTabPage* page) = 0;
    // The document of the current edit page; null when no edit page is
    // current.
    virtual IEditedDocument* GetCurEditingDoc() = 0;
    // The history of the current edit page; null when no edit page is
    // current.
    virtual COVHistory* GetCurHistory() = 0;
    // Removes the crash-recovery record when the program closes normally.
    virtual void RemoveCrashRecord() = 0;
};

// Class-id word bits that tell pages apart.
enum : unsigned {
    PAGE_EDIT = 0x200,
    PAGE_EXTRACTION = 0x400,
    PAGE_INOUT_EXTRACTION = 0x800,
    PAGE_ALBUM = 0xC000,
};
