/*
 * Derives where a batch run writes each file from its source path, list position and the naming
 * options, and finds clashes between those paths. FindCollisions calls BuildOutputPath for the
 * pending files and compares the results in pairs. Its answer holds only while the list order and
 * the options stay as they were.
 */
#include "BatchNaming.h"

#include <wx/filename.h>

#include "BatchFile.h"
#include "ImageCodec.h"

CBatchNaming::Result CBatchNaming::BuildOutputPath(const BATCH_FILE& file, int index, const BATCH_NAMING& naming,
                                                   wxString& path, int& type)
{
    const wxString source(file.szPath);
    if (source.empty())
        return NO_SOURCE;
    const int sourceType = CImageCodec::GetImageType(file.szPath);
    // Camera raw falls through even in replace mode and gets a path in the chosen output format.
    if (naming.bReplace && sourceType != IMAGE_TYPE_RAW) {
        path = source;
        type = sourceType;
        return path.length() > kMaxPath ? TOO_LONG : OK;
    }
    static const struct {
        int type;
        const char* extension;
    } kFormats[] = {{IMAGE_TYPE_JPEG, ".jpg"}, {IMAGE_TYPE_BMP, ".bmp"}, {IMAGE_TYPE_PNG, ".png"}};
    const auto& format = kFormats[naming.nFormat >= 0 && naming.nFormat < 3 ? naming.nFormat : 0];
    type = format.type;

    wxString folder, stem, extension;
    wxFileName::SplitPath(source, &folder, &stem, &extension, wxPATH_UNIX);
    if (!naming.bBesideSource && !naming.strFolder.empty())
        folder = naming.strFolder;
    if (!folder.EndsWith("/") && !folder.EndsWith("\\"))
        folder += "/";

    wxString name;
    // Joins the parts with dots: text "web" before the kept name "photo", numbered, at index 4
    // gives "web.photo.005" ahead of the extension.
    const auto add = [&name](const wxString& part) { name += (name.empty() ? "" : ".") + part; };
    if (!naming.strText.empty() && naming.bTextBefore)
        add(naming.strText);
    // The stem also steps in when neither name nor number is chosen, so the name cannot end up
    // empty or be the added text alone.
    if (naming.bKeepName || !naming.bNumber)
        add(stem);
    if (naming.bNumber)
        add(wxString::Format("%03d", index + 1));
    if (!naming.strText.empty() && !naming.bTextBefore)
        add(naming.strText);
    path = folder + name + format.extension;
    return path.length() > kMaxPath ? TOO_LONG : OK;
}

std::vector<CBatchNaming::COLLISION> CBatchNaming::FindCollisions(const std::vector<BATCH_FILE>& files,
                                                                  const BATCH_NAMING& naming)
{
    std::vector<wxString> outputs(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        int type = 0;
        // A record to be skipped keeps its slot with an empty output, so i still matches the
        // position used for numbering.
        const bool pending = files[i].nStatus != BATCH_FILE::STATUS_DONE && files[i].nStatus != BATCH_FILE::STATUS_FAILED;
        if (!pending || BuildOutputPath(files[i], int(i), naming, outputs[i], type) != OK)
            outputs[i].clear();
    }
    // Linux file names are case-sensitive: paths are compared exactly.
    std::vector<COLLISION> found;
    for (size_t i = 0; i < files.size(); ++i) {
        if (outputs[i].empty())
            continue;
        for (size_t j = i + 1; j < files.size(); ++j) {
            if (outputs[j].empty())
                continue;
            if (outputs[i] == outputs[j])
                found.push_back({int(i), int(j), false});
            else if (outputs[i] == files[j].szPath || outputs[j] == files[i].szPath)
                found.push_back({int(i), int(j), true});
        }
    }
    return found;
}
