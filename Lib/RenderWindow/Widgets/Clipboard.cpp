#include "Clipboard.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/image.h>

#include "FileTransfer.h"
#include "QuorinImage8.h"

namespace fs = std::filesystem;

namespace {

// The clipboard open for one call.
class OpenClipboard {
public:
    OpenClipboard() : m_bOpen(wxTheClipboard && wxTheClipboard->Open()) {}
    ~OpenClipboard()
    {
        if (m_bOpen)
            wxTheClipboard->Close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    explicit operator bool() const { return m_bOpen; }

private:
    bool m_bOpen;
};

fs::path ToPath(const wxString& path) { return fs::path(std::string(path.fn_str())); }

// The entries of a folder sorted by name, so that copies run in one order.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder, std::error_code& ec)
{
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

// Copies the tree of `from` into `to`. Files the target already holds are
// kept there and noted in `kept`, as are symbolic links and entries that
// are neither files nor folders (pipes, devices), which are never opened.
// Each file is read back and compared before it counts as copied. The source files that reached the target are listed in
// `copied`. False at the first entry that cannot be copied.
bool CopyTree(const fs::path& from, const fs::path& to, std::vector<fs::path>& copied, bool& kept)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return false;
    fs::create_directories(to, ec);
    if (!fs::is_directory(to, ec))
        return false;
    const std::vector<fs::directory_entry> entries = SortedEntries(from, ec);
    if (ec)
        return false;
    for (const fs::directory_entry& entry : entries) {
        const fs::path target = to / entry.path().filename();
        const bool link = entry.is_symlink(ec);
        if (entry.is_directory(ec)) {
            if (link) {
                kept = true;
                continue;
            }
            if (!CopyTree(entry.path(), target, copied, kept))
                return false;
            continue;
        }
        if (link || !entry.is_regular_file(ec)) {
            kept = true;
            continue;
        }
        const TransferResult result = CopyFileNoReplace(entry.path(), target);
        if (result == TransferResult::TargetExists) {
            kept = true;
            continue;
        }
        if (result != TransferResult::Ok)
            return false;
        copied.push_back(entry.path());
    }
    return true;
}

// After a folder was moved: removes the source files that were copied and
// then every folder of the source tree that is left empty.
void RemoveMoved(const fs::path& source, const std::vector<fs::path>& copied)
{
    std::error_code ec;
    for (const fs::path& file : copied)
        fs::remove(file, ec);
    std::vector<fs::path> folders;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_symlink(ec) && it->is_directory(ec))
            folders.push_back(it->path());
    }
    // Deepest first; fs::remove leaves a folder that still holds something.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    for (const fs::path& folder : folders)
        fs::remove(folder, ec);
    fs::remove(source, ec);
}

// Whether `inner` is `outer` or lies inside it.
bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

bool CClipboard::HaveContent(const wxDataFormat& format)
{
    OpenClipboard clipboard;
    return clipboard && wxTheClipboard->IsSupported(format);
}

bool CClipboard::SetContent(const wxString& text)
{
    OpenClipboard clipboard;
    if (!clipboard)
        return false;
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

wxString CClipboard::GetTextContent()
{
    OpenClipboard clipboard;
    if (!clipboard || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return wxString();
    wxTextDataObject data;
    return wxTheClipboard->GetData(data) ? data.GetText() : wxString();
}

wxArrayString CClipboard::GetFileNames()
{
    OpenClipboard clipboard;
    if (!clipboard || !wxTheClipboard->IsSupported(wxDF_FILENAME))
        return wxArrayString();
    wxFileDataObject data;
    return wxTheClipboard->GetData(data) ? data.GetFilenames() : wxArrayString();
}

bool CClipboard::CutOrCopyFiles(const wxArrayString& paths)
{
    if (paths.IsEmpty())
        return false;
    OpenClipboard clipboard;
    if (!clipboard)
        return false;
    auto* data = new wxFileDataObject;
    for (const wxString& path : paths)
        data->AddFile(path);
    return wxTheClipboard->SetData(data);
}

bool CClipboard::PasteFile(const wxString& folder, bool move)
{
    const wxArrayString paths = GetFileNames();
    if (paths.IsEmpty())
        return false;
    const bool whole = PasteFiles(paths, folder, move);
    // Moved files are no longer where the list says.
    if (move) {
        OpenClipboard clipboard;
        if (clipboard)
            wxTheClipboard->Clear();
    }
    return whole;
}

bool CClipboard::PasteFiles(const wxArrayString& paths, const wxString& folder, bool move)
{
    std::error_code ec;
    const fs::path dir = ToPath(folder);
    if (!fs::is_directory(dir, ec))
        return false;
    bool whole = true;
    for (const wxString& path : paths) {
        // The name as listed, trailing slashes aside: "." and ".." name no
        // entry of their own.
        std::string listed(path.fn_str());
        while (listed.size() > 1 && listed.back() == '/')
            listed.pop_back();
        const fs::path name = fs::path(listed).filename();
        if (name.empty() || name == "." || name == "..") {
            whole = false;
            continue;
        }
        const fs::path source = fs::path(listed).lexically_normal();
        const fs::path target = dir / name;
        std::error_code sourceError, targetError;
        const fs::path realSource = fs::weakly_canonical(source, sourceError);
        const fs::path realTarget = fs::weakly_canonical(target, targetError);
        // Onto itself a copy would empty the file; into itself a folder
        // copy would never end.
        if (sourceError || targetError || IsWithin(realTarget, realSource)) {
            whole = false;
            continue;
        }
        if (fs::is_directory(source, ec)) {
            std::vector<fs::path> copied;
            bool kept = false;
            const bool done = CopyTree(source, target, copied, kept);
            whole = whole && done && !kept;
            // A failed copy leaves the source alone; files the target kept
            // stay in the source too.
            if (move && done)
                RemoveMoved(source, copied);
        } else if (fs::is_regular_file(source, ec)) {
            const bool done = (move ? MoveNoReplace(source, target) : CopyFileNoReplace(source, target)) ==
                              TransferResult::Ok;
            whole = whole && done;
        } else {
            whole = false;
        }
    }
    return whole;
}

bool CClipboard::wxCopyDir(const wxString& from, const wxString& to)
{
    std::vector<fs::path> copied;
    bool kept = false;
    return CopyTree(ToPath(from), ToPath(to), copied, kept);
}

bool CClipboard::CopyBitmap(const CQuorinImage8* image)
{
    wxASSERT_MSG(image, "__null != pBmp");
    wxImage picture;
    if (!image || !image->ConvertToImage(picture, true))
        return false;
    const wxBitmap bitmap(picture);
    if (!bitmap.IsOk())
        return false;
    OpenClipboard clipboard;
    if (!clipboard)
        return false;
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
}

bool CClipboard::GetBitmap(CQuorinImage8* image)
{
    wxASSERT_MSG(image, "pBmp");
    if (!image)
        return false;
    wxString file;
    wxImage picture;
    {
        OpenClipboard clipboard;
        if (!clipboard)
            return false;
        if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
            wxFileDataObject data;
            if (!wxTheClipboard->GetData(data) || data.GetFilenames().IsEmpty())
                return false;
            file = data.GetFilenames()[0];
        } else if (wxTheClipboard->IsSupported(wxDF_BITMAP)) {
            wxBitmapDataObject data;
            if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk())
                return false;
            picture = data.GetBitmap().ConvertToImage();
        } else {
            return false;
        }
    }
    // A listed file is read by the program's own decoders, which refuse
    // damaged files and absurd sizes before they allocate.
    if (!file.empty())
        return image->LoadFile(file);
    return picture.IsOk() && image->GetFromImage(&picture);
}
