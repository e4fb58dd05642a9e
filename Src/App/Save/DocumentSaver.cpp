/*
 * Flattens a document or takes a layer's pixels, converts them to 8 bits where the format needs
 * it, and writes them with the codec, the PSD writer or the JPEG optimiser. Missing input and
 * failed conversion are told apart from failed writing, which Written reports. Metadata goes into
 * a JPEG after its picture data. Two helpers read and store the last folder of an operation in the
 * profile.
 */
#include "DocumentSaver.h"

#include <wx/filename.h>

#include <algorithm>
#include <cwchar>

#include "GlobalData.h"
#include "ImageCodec.h"
#include "JpegOptimize.h"
#include "JpegPresets.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "PSDLayerSave.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr const char* kLastPathSection = "Last Path";

CDocumentSaver::RESULT Written(bool ok)
{
    return ok ? CDocumentSaver::kSaved : CDocumentSaver::kWriteFailed;
}

} // namespace

bool CDocumentSaver::Flatten(const COVDoc* doc, CQuorinImage8* out)
{
    CQuorinImage16 flat;
    // The chain stops at the first failure, so a null document or target is not touched.
    return doc && out && doc->GetFlatImage(&flat, true, CPixel16{65535, 65535, 65535, 65535}) &&
        flat.To8BitWithDither(out, 1);
}

CDocumentSaver::RESULT CDocumentSaver::SaveBack(const COVDoc* doc, CMetaData* meta)
{
    CQuorinImage8 flat;
    if (!doc || !Flatten(doc, &flat))
        return kUnexpected;
    const wchar_t* path = doc->m_szName;
    switch (CImageCodec::GetImageType(path)) {
    case IMAGE_TYPE_JPEG:
        // The metadata is added to the finished JPEG, so the order matters. If that second step
        // fails the result is kWriteFailed although the picture has been written.
        return Written(CImageCodec::SaveJpegFile(path, &flat, 195, 72) && (!meta || meta->SaveAllMetaToFile(path)));
    case IMAGE_TYPE_GIF:
    case IMAGE_TYPE_PNG:
        return Written(flat.SaveToFile(path, true));
    case IMAGE_TYPE_TIFF:
    case IMAGE_TYPE_BMP:
    case IMAGE_TYPE_TGA:
    case IMAGE_TYPE_PCX:
        return Written(flat.SaveToFile(path, false));
    default:
        return kWriteFailed;
    }
}

CDocumentSaver::RESULT CDocumentSaver::SaveLayerPng(const CQuorinImage16* layer, const wxString& path)
{
    CQuorinImage8 picture;
    if (!layer || !layer->To8BitWithDither(&picture, 1))
        return kUnexpected;
    return Written(picture.SaveToFile(path, true));
}

CDocumentSaver::RESULT CDocumentSaver::SaveOthers(const COVDoc* doc, const wxString& path)
{
    CQuorinImage8 flat;
    if (!Flatten(doc, &flat))
        return kUnexpected;
    return Written(flat.SaveToFile(path, false));
}

CDocumentSaver::RESULT CDocumentSaver::ExportLayer(const CQuorinImage16* image, const wxString& path)
{
    if (!image)
        return kUnexpected;
    // ".PNG" is as much a PNG as ".png".
    if (wxFileName(path).GetExt().CmpNoCase("png") == 0)
        return SaveLayerPng(image, path);
    CPSDLayerSave psd;
    return Written(psd.Save(path.wc_str(), image));
}

CDocumentSaver::RESULT CDocumentSaver::QuickSave(const JPEG_SAVE_PRESET& preset, const COVDoc* doc, CMetaData* meta,
                                                 const wxString& path)
{
    CQuorinImage8 flat, work;
    if (!Flatten(doc, &flat))
        return kUnexpected;
    // Works on a copy, so the preset keeps its own colour choice and path.
    JPEG_OPTIMIZE_PARAM param = preset.Param;
    param.byHQColor = 2;
    // Zeroing the whole buffer first gives the path copied below its terminator, which is why a
    // path of exactly kPathLength characters is refused.
    std::fill(param.szPath, param.szPath + JPEG_OPTIMIZE_PARAM::kPathLength, L'\0');
    const std::wstring target = path.ToStdWstring();
    if (target.empty() || target.size() >= JPEG_OPTIMIZE_PARAM::kPathLength)
        return kWriteFailed;
    std::copy(target.begin(), target.end(), param.szPath);
    // The block holds bare pointers to these two local pictures; that works because DoAlgorithm
    // runs to its end within this call.
    param.pSource = &flat;
    param.pSource2 = &flat;
    param.pWork = &work;
    param.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    CJpegOptimize optimise;
    optimise.m_pParam = &param;
    if (!optimise.DoAlgorithm())
        return kWriteFailed;
    if (!meta)
        return kSaved;
    // The block's own path is used, the same the optimiser wrote to. A value other than 1 or 2
    // adds no metadata.
    switch (param.byExif) {
    case 1:
        return Written(CMetaData::SaveExifToFile(param.szPath, &meta->m_Info));
    case 2:
        return Written(meta->SaveAllMetaToFile(param.szPath));
    default:
        return kSaved;
    }
}

// For "/photos/sea.jpg" and no remembered folder this gives "/photos" and "sea". A remembered
// folder replaces the first but not the second.
void CDocumentSaver::GetDefaultNameAndPath(const CGlobalData& data, const wchar_t* key, const wchar_t* srcPath,
                                           wxString& folder, wxString& name)
{
    folder.clear();
    name.clear();
    data.GetProfileString(kLastPathSection, key, wxString(), folder);
    const bool hasSource = srcPath && *srcPath;
    const wxFileName source(hasSource ? wxString(srcPath) : wxString());
    if (folder.empty() && hasSource)
        folder = source.GetPath(wxPATH_GET_VOLUME);
    if (hasSource)
        name = source.GetName();
}

bool CDocumentSaver::SaveLastPath(CGlobalData& data, const wchar_t* path, const wchar_t* key)
{
    // An empty path would otherwise overwrite the remembered folder with nothing.
    if (!path || !*path)
        return false;
    return data.WriteProfileString(kLastPathSection, key, wxFileName(wxString(path)).GetPath(wxPATH_GET_VOLUME));
}
