/*
 * Passes one open wxFFile through the record count, the document and the metadata in turn. The
 * file position each step leaves is where the next one starts, so Read must keep the order that
 * Write uses. Save wraps Write in an atomic file, and Load wraps Read in a plain open. Both
 * silence the wx log and report through the result and the error text.
 */
#include "ProjectFile.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include "AtomicFile.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "RecordFile.h"

namespace {

void SetError(wxString* error, const wxString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool CProjectFile::Write(wxFFile* file, COVDoc* doc, CMetaData* meta, wxString* error)
{
    if (!file || !doc) {
        SetError(error, "nothing to write");
        return false;
    }
    CRecordFile out(file);
    // An empty meta stores 0 as well, and Read then leaves the caller's items as they were.
    out.PutU32(meta ? uint32_t(meta->m_Items.size()) : 0);
    if (!out.Ok()) {
        SetError(error, "cannot write the project's header");
        return false;
    }
    if (!doc->Serialize(file, false, true)) {
        SetError(error, doc->GetLastError());
        return false;
    }
    if (meta && !meta->Serialize(file, false)) {
        SetError(error, "cannot write the metadata of the project");
        return false;
    }
    return true;
}

CProjectFile::SAVE_RESULT CProjectFile::Save(const wxString& path, COVDoc* doc, CMetaData* meta, wxString* error)
{
    CAtomicFile target;
    if (!target.Open(path.fn_str())) {
        SetError(error, wxString::FromUTF8(target.GetError().c_str()));
        return kCannotOpen;
    }
    // Failures are told through the result, not through the log.
    wxLogNull quiet;
    wxFFile file(target.GetStream());
    const bool written = Write(&file, doc, meta, error);
    // The stream belongs to the temporary file, which closes it.
    file.Detach();
    // Tested only after Detach: an earlier return would let wxFFile's destructor close a stream
    // that the temporary file closes too.
    if (!written)
        return kWriteFailed;
    if (!target.Commit()) {
        SetError(error, wxString::FromUTF8(target.GetError().c_str()));
        return kWriteFailed;
    }
    return kSaved;
}

bool CProjectFile::Read(wxFFile* file, COVDoc* doc, CMetaData* meta, uint32_t* itemCount, wxString* error)
{
    if (!file || !doc) {
        SetError(error, "nothing to read into");
        return false;
    }
    CRecordFile in(file);
    const uint32_t count = in.U32();
    if (!in.Ok()) {
        doc->Free();
        SetError(error, "the file is too short for a project");
        return false;
    }
    // Set before the document is read, so a caller can receive a count even though the load then
    // fails.
    if (itemCount)
        *itemCount = count;
    if (!doc->Serialize(file, true, true)) {
        SetError(error, doc->GetLastError());
        return false;
    }
    // The count only says whether records follow; they run to the end.
    if (count != 0 && meta)
        meta->Serialize(file, true);
    // Metadata that breaks off does not fail the load; the document alone decides.
    return true;
}

bool CProjectFile::Load(const wxString& path, COVDoc* doc, CMetaData* meta, uint32_t* itemCount, wxString* error)
{
    wxFFile file;
    wxLogNull quiet; // a missing file is told through the result
    if (!file.Open(path, "rb")) {
        if (doc)
            doc->Free();
        SetError(error, "cannot open " + path);
        return false;
    }
    return Read(&file, doc, meta, itemCount, error);
}
