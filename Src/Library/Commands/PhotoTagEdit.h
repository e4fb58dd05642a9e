#pragma once
#include <wx/string.h>

#include <cstddef>
#include <vector>

// The tags of one photo while the tags dialog edits them: read from the
// photo's EXIF keywords, changed tag by tag, and written back as one
// blank-separated keyword text.
class CPhotoTagEdit {
public:
    static constexpr size_t kMaxTags = 16;    // tags read from a photo
    static constexpr size_t kTagChars = 31;   // a tag is cut to this
    static constexpr size_t kMaxText = 255;   // the joined keyword text

    enum class AddResult { Added, Empty, HasBlank, AlreadyThere };
    enum class SaveResult { Saved, TooLong, Failed };

    // The photo's tags from its keyword text (blank-separated, repeats
    // ignoring case dropped, the first kMaxTags). False when the photo's
    // metadata cannot be read; the list is then empty.
    bool LoadFromFile(const wchar_t* path);

    // Appends a tag (cut to kTagChars) unless it is empty, holds a blank, or
    // equals one of the tags ignoring case.
    AddResult Add(const wxString& tag);
    void Remove(size_t index);
    const std::vector<wxString>& Tags() const { return m_rgTags; }

    // The tags joined by single blanks; false when that passes kMaxText.
    bool Join(wxString& text) const;
    // Writes the joined text as the photo's keywords (an empty text when no
    // tag is left), keeping every other tag of its EXIF. JPEG files only; a
    // photo its owner made read-only is left as it is.
    SaveResult SaveToFile(const wchar_t* path) const;

private:
    std::vector<wxString> m_rgTags;
};
