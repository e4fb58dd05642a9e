#pragma once
#include <wx/string.h>

#include <functional>
#include <vector>

// The work behind the rename and convert dialog, without its window: one
// photo is renamed (its extension kept as written) or converted under a new
// name; several photos of other types are converted into new files beside
// them under their own names, optionally deleting each source once its
// copy is written and checked. No existing file is ever replaced: a photo
// whose new name is taken fails and stays as it was.
class CRenameConvert {
public:
    // What processing would do with one photo.
    enum class Outcome {
        Keep,    // nothing to do: already in the target type, or the name unchanged
        Write,   // a new name or a converted copy at the target path
        Taken,   // the target path names an existing file (or an earlier photo's copy)
        Refused, // the new name is not a plain file name
    };
    struct TARGET {
        wxString path; // empty when refused
        Outcome outcome = Outcome::Refused;
    };

    explicit CRenameConvert(std::vector<wxString> paths);

    // The image type to produce: 1 JPEG, 2 BMP, 4 PNG. With one photo it
    // starts as the photo's own type (a plain rename), else as JPEG.
    void SetTargetType(int type) { m_nTargetType = type; }
    int GetTargetType() const { return m_nTargetType; }
    // The new name of a single photo, without folder and extension.
    void SetName(const wxString& name) { m_strName = name; }
    void SetDeleteSources(bool on) { m_bDeleteSources = on; }

    // Name without folder and extension and the extension without its dot
    // (as written); a path shorter than 2 characters is all name.
    static void SplitNameExt(const wxString& path, wxString& name, wxString& ext);
    // The extension written for a target type ("jpg", "bmp", "png"); empty
    // for other types.
    static wxString ExtensionOf(int type);

    // Whether the name can be used (one photo only): a plain name of one
    // folder entry. Several photos keep their own names.
    bool NameAcceptable() const;

    // Where the photo would go, as the disk stands now.
    TARGET TargetOf(const wxString& path) const;
    // Every photo's target in order, as processing in that order would meet
    // them: a copy that an earlier photo of the list writes counts as taken.
    std::vector<TARGET> Plan() const;
    const std::vector<wxString>& GetPaths() const { return m_rgPaths; }

    // Processes every photo in order; progress receives 100 i / n after
    // photo i of n. The number of photos that failed.
    int Run(const std::function<void(int percent)>& progress = nullptr);
    // One photo; false when it was left as it was. A source that cannot be
    // deleted after its checked conversion still counts as success.
    bool ProcessFile(const wxString& path);

private:
    bool Convert(const wxString& path, const wxString& target);

    std::vector<wxString> m_rgPaths;
    int m_nTargetType = 1;
    wxString m_strName;
    bool m_bDeleteSources = false;
};
