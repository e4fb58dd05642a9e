#pragma once
#include <wx/arrstr.h>
#include <wx/dataobj.h>
#include <wx/string.h>

class CQuorinImage8;

// The system clipboard: text, lists of files (copied or moved into a
// folder) and pictures. Each call opens the clipboard and closes it before
// it returns; a clipboard that cannot be opened gives the failure answer.
// GUI thread only.
class CClipboard {
public:
    static bool HaveContent(const wxDataFormat& format);
    // Clears the clipboard and puts the text on it.
    static bool SetContent(const wxString& text);
    // The clipboard's text; empty when it holds none.
    static wxString GetTextContent();
    // The clipboard's list of files; empty when it holds none.
    static wxArrayString GetFileNames();
    // Puts the paths on the clipboard as a file list; false for none.
    // Cutting and copying put the same list: the paste decides.
    static bool CutOrCopyFiles(const wxArrayString& paths);
    // Copies (or moves) every file and folder of the clipboard's list into
    // the folder (PasteFiles); after a move the clipboard is cleared.
    static bool PasteFile(const wxString& folder, bool move);
    // The same for a given list. Each entry goes to its own name in the
    // folder. A file never replaces an entry of that name (it is refused);
    // a folder is copied with CopyTree, which keeps files the target
    // already has. A moved file's source goes only after its copy was
    // written and read back whole. Refused: the
    // names "." and "..", an entry onto itself, a folder into itself. A
    // move removes only what was copied: files the target kept stay in the
    // source folder. True when every entry was copied or moved whole.
    static bool PasteFiles(const wxArrayString& paths, const wxString& folder, bool move);
    // Copies the folder tree from into to, creating to and its parents as
    // needed; files that exist in the target are skipped (kept). Symbolic
    // links to folders are not followed. False when from does not exist, to
    // cannot be made, or an entry cannot be copied. Links to files are not
    // copied either.
    static bool wxCopyDir(const wxString& from, const wxString& to);
    // Puts the picture (with its alpha) on the clipboard.
    static bool CopyBitmap(const CQuorinImage8* image);
    // The first listed file as a picture, or else the clipboard's picture;
    // false when neither is there or it cannot be read.
    static bool GetBitmap(CQuorinImage8* image);
};
