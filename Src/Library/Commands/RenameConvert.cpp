/*
 * Decides a target path for a photo from its type and the disk, then renames the file or writes a
 * converted copy there. TargetOf makes that decision both for Plan, which only predicts, and for
 * ProcessFile, which asks again right before acting, so Run sees the files that earlier photos
 * have produced. Convert decodes, writes a temporary file, reads it back and moves it into place.
 * The name, target type and delete option are shared state, to be set before planning or running.
 */
#include "RenameConvert.h"

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include "FileTransfer.h"
#include "ImageCodec.h"
#include "OVDoc.h"
#include "PlainName.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}

bool Exists(const wxString& path)
{
    // lstat looks at the entry itself, so a symbolic link counts as existing even when what it
    // points to is gone.
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

// The written file read back: the same size, and for the lossless formats
// the same colours.
bool SameAsWritten(const wxString& path, const CQuorinImage8& image, bool lossless)
{
    CQuorinImage8 back;
    if (!back.LoadFile(path) || back.m_nWidth != image.m_nWidth || back.m_nHeight != image.m_nHeight)
        return false;
    // JPEG changes colours when it encodes, so an exact comparison would reject good files; there
    // the dimensions alone decide.
    if (!lossless)
        return true;
    for (uint32_t y = 0; y < image.m_nHeight; ++y) {
        const CPixel8* a = image.GetRow(y);
        const CPixel8* b = back.GetRow(y);
        for (uint32_t x = 0; x < image.m_nWidth; ++x)
            if (a[x].r != b[x].r || a[x].g != b[x].g || a[x].b != b[x].b)
                return false;
    }
    return true;
}

} // namespace

void CRenameConvert::SplitNameExt(const wxString& path, wxString& name, wxString& ext)
{
    if (path.length() < 2) {
        name = path;
        ext.clear();
        return;
    }
    // The split is at the last dot: "/p/a.tar.gz" gives the name "a.tar" and the extension "gz".
    wxFileName::SplitPath(path, nullptr, &name, &ext, wxPATH_UNIX);
    name = name.Left(255);
    ext = ext.Left(31);
}

wxString CRenameConvert::ExtensionOf(int type)
{
    switch (type) {
    case IMAGE_TYPE_JPEG:
        return "jpg";
    case IMAGE_TYPE_BMP:
        return "bmp";
    case IMAGE_TYPE_PNG:
        return "png";
    default:
        return wxString();
    }
}

CRenameConvert::CRenameConvert(std::vector<wxString> paths) : m_rgPaths(std::move(paths))
{
    if (m_rgPaths.size() == 1)
        m_nTargetType = CImageCodec::GetImageType(m_rgPaths[0].wc_str());
}

bool CRenameConvert::NameAcceptable() const
{
    return m_rgPaths.size() != 1 || IsPlainFileName(m_strName);
}

int CRenameConvert::Run(const std::function<void(int percent)>& progress)
{
    int failed = 0;
    const size_t n = m_rgPaths.size();
    for (size_t i = 0; i < n; ++i) {
        if (!ProcessFile(m_rgPaths[i]))
            ++failed;
        if (progress)
            progress(int(100 * (i + 1) / n));
    }
    return failed;
}

CRenameConvert::TARGET CRenameConvert::TargetOf(const wxString& path) const
{
    const bool single = m_rgPaths.size() == 1;
    if (single && !NameAcceptable())
        return {};
    const wxString folder = wxFileName(path, wxPATH_UNIX).GetPathWithSep(wxPATH_UNIX);
    wxString name, ext;
    SplitNameExt(path, name, ext);
    wxString target;
    if (CImageCodec::GetImageType(path.wc_str()) == m_nTargetType) {
        if (!single)
            return {path, Outcome::Keep};
        // The extension comes from the old path, so a.JPEG renamed to b becomes b.JPEG and not
        // b.jpg.
        target = folder + m_strName + (ext.empty() ? wxString() : "." + ext);
        // A change of letter case only leaves the file as it is.
        if (target.CmpNoCase(path) == 0)
            return {path, Outcome::Keep};
    } else {
        const wxString newExt = ExtensionOf(m_nTargetType);
        if (newExt.empty())
            return {};
        target = folder + (single ? m_strName : name) + "." + newExt;
    }
    return {target, Exists(target) ? Outcome::Taken : Outcome::Write};
}

std::vector<CRenameConvert::TARGET> CRenameConvert::Plan() const
{
    std::vector<TARGET> plan;
    plan.reserve(m_rgPaths.size());
    for (const wxString& path : m_rgPaths) {
        TARGET t = TargetOf(path);
        // Two sources can meet in one target: a.bmp and a.png both become a.jpg, so the first is
        // Write and the second Taken. The disk check alone would miss this, as nothing is written
        // while planning.
        if (t.outcome == Outcome::Write)
            for (const TARGET& earlier : plan)
                if (earlier.outcome == Outcome::Write && earlier.path == t.path)
                    t.outcome = Outcome::Taken;
        plan.push_back(std::move(t));
    }
    return plan;
}

bool CRenameConvert::ProcessFile(const wxString& path)
{
    const TARGET target = TargetOf(path);
    if (target.outcome != Outcome::Write)
        return target.outcome == Outcome::Keep;
    if (CImageCodec::GetImageType(path.wc_str()) == m_nTargetType)
        return MoveNoReplace(Bytes(path), Bytes(target.path)) == TransferResult::Ok;
    return Convert(path, target.path);
}

bool CRenameConvert::Convert(const wxString& path, const wxString& target)
{
    // Saves the decoding when the name is already in use; MoveNoReplace at the end decides again,
    // since the name can be taken in the meantime.
    if (Exists(target))
        return false;
    CQuorinImage8 picture;
    {
        // The block ends the document's life before encoding starts, so only the 8-bit picture is
        // carried on.
        COVDoc doc;
        if (!doc.LoadFromFlatFile(path.wc_str()))
            return false;
        const wxSharedPtr<COVLayer> layer = doc.GetCurLayer();
        if (!layer || !layer->m_Bmp.To8Bit(&picture, 1))
            return false;
    }
    // Written under a private name beside the target (with its extension,
    // which picks the format), checked, then given the target's name only
    // if that is still free.
    wxString temp;
    // The process id keeps two running programs apart, and the attempt number steps past leftovers
    // with the same id.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = wxFileName(target, wxPATH_UNIX).GetPathWithSep(wxPATH_UNIX) + ".dorvex-" +
               wxString::Format("%d-%d.", int(::getpid()), attempt) + ExtensionOf(m_nTargetType);
        if (!Exists(temp))
            break;
    }
    const bool written = m_nTargetType == IMAGE_TYPE_JPEG ? CImageCodec::SaveJpegFile(temp.wc_str(), &picture, 195, 72)
                                                          : picture.SaveToFile(temp, false);
    // Evaluated left to right: the target name is given only to a file that was written and passed
    // the read-back. A failure in any of the three steps leads to the removal of the temporary
    // file below.
    const bool placed = written && SameAsWritten(temp, picture, m_nTargetType != IMAGE_TYPE_JPEG) &&
                        MoveNoReplace(Bytes(temp), Bytes(target)) == TransferResult::Ok;
    if (!placed) {
        ::unlink(temp.fn_str());
        return false;
    }
    // The checked copy exists: a source that cannot be removed is left.
    if (m_bDeleteSources)
        ::unlink(path.fn_str());
    return true;
}
