#include "FontFaces.h"

#include <memory>
#include <set>

#include <fontconfig/fontconfig.h>

namespace {

struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
template <typename T> using FcPtr = std::unique_ptr<T, FcDeleter>;

// The fonts matching the pattern, with their family names only.
FcPtr<FcFontSet> ListFamilies(FcPattern* pattern)
{
    if (!FcInit() || !pattern)
        return nullptr;
    FcPtr<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!objects)
        return nullptr;
    return FcPtr<FcFontSet>(FcFontList(nullptr, pattern, objects.get()));
}

} // namespace

std::vector<wxString> ListFontFaces(const std::function<bool()>& stop)
{
    std::vector<wxString> faces;
    FcPtr<FcPattern> all(FcPatternCreate());
    FcPtr<FcFontSet> set = ListFamilies(all.get());
    if (!set)
        return faces;
    std::set<wxString> seen;
    for (int i = 0; i < set->nfont; ++i) {
        if (stop && stop())
            break;
        FcChar8* family = nullptr;
        // A font lists its family in several languages; each name counts.
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            const wxString face = wxString::FromUTF8(reinterpret_cast<const char*>(family));
            if (!face.empty() && seen.insert(face).second)
                faces.push_back(face);
        }
    }
    return faces;
}

bool HasFontFace(const wxString& face)
{
    if (face.empty())
        return false;
    const wxScopedCharBuffer utf8 = face.utf8_str();
    FcPtr<FcPattern> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(utf8.data()), nullptr));
    FcPtr<FcFontSet> set = ListFamilies(pattern.get());
    return set && set->nfont > 0;
}
