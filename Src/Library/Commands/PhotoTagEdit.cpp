/*
 * Holds an editable tag list between one read of a photo's metadata and one write back. Loading
 * lets CPhotoCache::ParseTags split the keyword text, so this list and the photo database share
 * the same word rules; editing changes memory alone. Saving joins the list, checks the file and
 * reads its metadata afresh before replacing the keywords, so nothing but the tags is carried over
 * from loading.
 */
#include "PhotoTagEdit.h"

#include <sys/stat.h>

#include "ImageCodec.h"
#include "MetaData.h"
#include "PhotoCache.h"

bool CPhotoTagEdit::LoadFromFile(const wchar_t* path)
{
    m_rgTags.clear();
    CMetaData meta;
    if (!meta.FromFile(path))
        return false;
    CPhotoCache::_TAG_ parsed[kMaxTags];
    const int count = CPhotoCache::ParseTags(meta.m_Info.keywords.Get(), parsed, int(kMaxTags));
    for (int i = 0; i < count; ++i)
        m_rgTags.push_back(wxString(parsed[i].szTag).Left(kTagChars));
    return true;
}

CPhotoTagEdit::AddResult CPhotoTagEdit::Add(const wxString& tag)
{
    if (tag.empty())
        return AddResult::Empty;
    if (tag.find(' ') != wxString::npos)
        return AddResult::HasBlank;
    for (const wxString& have : m_rgTags)
        if (have.CmpNoCase(tag) == 0)
            return AddResult::AlreadyThere;
    m_rgTags.push_back(tag.Left(kTagChars));
    return AddResult::Added;
}

void CPhotoTagEdit::Remove(size_t index)
{
    if (index < m_rgTags.size())
        m_rgTags.erase(m_rgTags.begin() + ptrdiff_t(index));
}

bool CPhotoTagEdit::Join(wxString& text) const
{
    text.clear();
    for (const wxString& tag : m_rgTags) {
        // The separator counts as one character from the second tag on: 250 characters plus a
        // blank and a 4-letter tag make 255 and fit, while a 5-letter tag does not.
        if (text.length() + (text.empty() ? 0 : 1) + tag.length() > kMaxText)
            return false;
        if (!text.empty())
            text += ' ';
        text += tag;
    }
    return true;
}

CPhotoTagEdit::SaveResult CPhotoTagEdit::SaveToFile(const wchar_t* path) const
{
    wxString text;
    // Joined first, so a text over the limit is reported before the file is touched.
    if (!Join(text))
        return SaveResult::TooLong;
    if (CImageCodec::GetImageType(path) != IMAGE_TYPE_JPEG)
        return SaveResult::Failed;
    // The keywords are written by replacing the whole file, which a folder
    // allows even for a photo its owner made read-only: such a photo stays
    // as it is.
    struct stat st;
    if (::stat(wxString(path).fn_str(), &st) != 0 || (st.st_mode & S_IWUSR) == 0)
        return SaveResult::Failed;
    CMetaData meta;
    if (!meta.FromFile(path))
        return SaveResult::Failed;
    meta.m_Info.keywords.Set(text.ToStdWstring());
    return CMetaData::SaveExifToFile(path, &meta.m_Info) ? SaveResult::Saved : SaveResult::Failed;
}
