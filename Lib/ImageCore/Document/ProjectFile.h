#pragma once
#include <cstdint>

#include <wx/string.h>

class COVDoc;
class CMetaData;
class wxFFile;

// The project file ".ovoc": the number of metadata records (u32,
// little-endian), the document stream with its selection channel and saved
// selections (layers carry their masks), then the metadata records to the
// end of the file. The document's own name stays the path of the picture it
// came from, so that saving back never writes into the project.
class CProjectFile {
public:
    enum SAVE_RESULT {
        kSaved,
        kCannotOpen,  // no file could be made beside the target
        kWriteFailed, // the document or the records could not be written
    };

    // Writes the project through a temporary file beside the target, which
    // replaces it only when everything was written: a failure leaves an old
    // project whole. meta may be null (no records). The reason of a failure
    // goes to error (may be null).
    static SAVE_RESULT Save(const wxString& path, COVDoc* doc, CMetaData* meta, wxString* error);
    // Reads a project. False, with doc empty, when the file cannot be read or
    // its document stream is damaged. When the stored count is not zero and
    // meta is given, meta's items are replaced by the records, read to the
    // end of the file and up to the first one that is not whole.
    static bool Load(const wxString& path, COVDoc* doc, CMetaData* meta, uint32_t* itemCount, wxString* error);

    // The same on open files.
    static bool Write(wxFFile* file, COVDoc* doc, CMetaData* meta, wxString* error);
    static bool Read(wxFFile* file, COVDoc* doc, CMetaData* meta, uint32_t* itemCount, wxString* error);
};
