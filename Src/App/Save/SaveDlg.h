#pragma once
#include <functional>

#include <wx/string.h>

#include "DialogSprite.h"
#include "DocumentSaver.h"
#include "JpegPresets.h"
#include "MetroPanel.h"
#include "QuorinImageList.h"
#include "SaveFileChooser.h"

class CFlatSimpleList;
class CMetaData;
class COVDoc;
class CQuorinImage16;
class IEditedDocument;

// The save dialog, layout "IDD_DLG_SAVE": tiles for the project file, save
// back into the source file, JPEG, the current layer as PNG and other
// formats, and the list of JPEG presets (1004), one click on which saves the
// flattened document as JPEG with that preset. The panel of tiles fills the
// room left of the list and above control 1057.
//
// It works on the current edit page's document (or on the one given before
// DoModal) and ends with kIDOK exactly when something was saved. The layer
// export (OnSavePNGLayer) runs without Create or DoModal.
class CSaveDlg : public CDialogSprite {
public:
    static constexpr unsigned kPresetListId = 1004;
    static constexpr unsigned kPanelBottomId = 1057;
    static constexpr unsigned kPanelId = 9999;
    enum : unsigned { kTileProject = 101, kTileSaveBack = 102, kTileJpeg = 103, kTilePng = 104, kTileOthers = 105 };
    // Cells of "save.png".
    enum : size_t { kIconProject = 0, kIconJpeg = 1, kIconPng = 2, kIconSaveBack = 3, kIconOthers = 4 };
    static constexpr int kIconCellWidth = 48;

    // Asks for the file to write: proposed folder and name, the toolkit's
    // wildcard; the chosen path, false when the user cancelled.
    using FileChooser = SaveFileChooser;
    // The program's message box (text, icon, button set); the answer.
    using MessageBox = std::function<int(const wxString& text, int icon, int buttons)>;

    CSaveDlg();

    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnInitDialog() override;
    void Free(bool all) override;

    bool PrepareItems();
    void OnSaveProject();
    void OnSaveBack();
    // The JPEG save dialog over the hidden save dialog; its OK closes this
    // one with OK as well.
    void OnSaveJpg();
    void OnSavePNG();
    void OnSaveOthers();
    void OnQuickSave(int index);
    // A layer or cut-out as PNG (extension "png" in any case) or as a
    // single-layer PSD; needs neither Create nor DoModal. Ends with kIDOK
    // when the file was written.
    void OnSavePNGLayer(CQuorinImage16* image);

    // The folder and name a file chooser proposes for the operation `key`.
    void GetDefaultNameAndPath(wxString& folder, wxString& name, const wchar_t* key) const;
    // Remembers the folder of a written file under "Last Path"/key.
    static void SaveLastPath(const wchar_t* path, const wchar_t* key);

    // The document to save; when not set before DoModal, the current edit
    // page's.
    IEditedDocument* m_pEdited = nullptr;
    COVDoc* m_pDoc = nullptr;
    CMetaData* m_pMeta = nullptr;
    // Kind of the source file (IMAGE_TYPE_*), -1 none or unknown.
    int m_nSrcType = -1;
    // The document's name, or the layer's name for the layer export.
    const wchar_t* m_szSrcPath = nullptr;
    CMetroPanel m_Panel;
    CQuorinImageList m_Icons;
    CQuorinImage8 m_imgInclude;
    CFlatSimpleList* m_pList = nullptr;
    CJpegPresets m_Presets;
    // The toolkit's save-file dialog unless a caller replaces it.
    FileChooser m_chooseFile;
    // QuorinMessageBox unless a caller replaces it.
    MessageBox m_messageBox;

private:
    // The tile picture with the icon, a bold title and a wrapped text.
    bool ComposeTile(CQuorinImage8* out, int width, int height, size_t icon, const wchar_t* titleKey,
                     const wchar_t* textKey);
    bool Choose(const wchar_t* key, const wxString& wildcard, wxString* path);
    void Say(const wchar_t* key);
    // Writes a chosen file under the wait cursor: on success remembers its folder under
    // "Last Path"/key and closes with OK; else says "unexpect" or
    // "ErrorSave" and stays open.
    void Write(const wxString& path, const wchar_t* key, const std::function<CDocumentSaver::RESULT()>& work);
};
