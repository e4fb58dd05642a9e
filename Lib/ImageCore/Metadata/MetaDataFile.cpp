// The metadata's file side: reading a photo's metadata, writing EXIF into
// JPEG files and adding keywords.
#include <sys/stat.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <memory>
#include <string>

#include "ExifFile.h"
#include "ExifProperty.h"
#include "ImageCodec.h"
#include "JpegData.h"
#include "KitHeaderSize.h"
#include "KitImage.h"
#include "MetaData.h"
#include "QuorinImage8.h"
#include "QuorinMemory.h"
#include "RAW.h"

namespace {

using JpegPtr = std::unique_ptr<JPEGData, JPEGDataFree>;
using ExifPtr = std::unique_ptr<ExifData, ExifDataUnref>;

constexpr size_t kMaxKeyword = 32;
constexpr size_t kMaxKeywordList = 255;

// Sides of a picture file: the kit's formats from their headers alone (no
// decode, so a folder of large photos is listed at the cost of a few bytes
// each); other formats go through the toolkit.
bool PictureSize(const wxString& path, unsigned& width, unsigned& height)
{
    const int format = CQuorinImage8::GetFileType(path.wc_str());
    if (format != KIT_FORMAT_UNKNOWN)
        return CKitHeaderSize::FromFile(path.fn_str(), format, &width, &height);
    const wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path))
        return false;
    width = unsigned(image.GetWidth());
    height = unsigned(image.GetHeight());
    return true;
}

uint16_t Side16(unsigned side)
{
    return uint16_t(std::min(side, 65535u));
}

bool ContainsWord(const std::wstring& list, const std::wstring& word)
{
    auto upper = [](std::wstring s) {
        for (wchar_t& c : s)
            c = wchar_t(std::towupper(wint_t(c)));
        return s;
    };
    const std::wstring l = upper(list), w = upper(word);
    size_t start = 0;
    while (start < l.size()) {
        size_t end = l.find(L' ', start);
        if (end == std::wstring::npos)
            end = l.size();
        if (l.compare(start, end - start, w) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void SetText(ExifData* data, unsigned tag, const VAR_STR& text)
{
    if (text.IsEmpty())
        exif_remove_tag(data, tag);
    else
        SetPropertyItem(data, tag, EXIF_FORMAT_ASCII, text.Get());
}

void SetRational(ExifData* data, unsigned tag, const RATIONAL& r, bool isSigned)
{
    if (r.denominator == 0) {
        exif_remove_tag(data, tag);
        return;
    }
    const int32_t value[2] = {r.numerator, r.denominator};
    SetPropertyItem(data, tag, isSigned ? EXIF_FORMAT_SRATIONAL : EXIF_FORMAT_RATIONAL, value);
}

void SetShort(ExifData* data, unsigned tag, int16_t v)
{
    if (v == -1) {
        exif_remove_tag(data, tag);
        return;
    }
    const ExifShort value = ExifShort(v);
    SetPropertyItem(data, tag, EXIF_FORMAT_SHORT, &value);
}

void SetTime(ExifData* data, unsigned tag, const _SYSTEMTIME& t)
{
    if (t.wYear == 0) {
        exif_remove_tag(data, tag);
        return;
    }
    wchar_t text[64];
    std::swprintf(text, 64, L"%d:%02d:%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    SetPropertyItem(data, tag, EXIF_FORMAT_ASCII, text);
}

// The colour space as EXIF writes it: 1 sRGB; Adobe RGB as uncalibrated
// (0xFFFF), as cameras mark it. Without a value in the record the block
// keeps the one it has, or says sRGB, which is what the program writes.
void SetColorSpace(ExifData* data, int16_t space)
{
    constexpr unsigned kTag = 40961;
    ExifShort value;
    if (space == -1) {
        if (exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], ExifTag(kTag)))
            return;
        value = 1;
    } else if (space == 2 || space == -2) {
        value = 0xFFFF;
    } else {
        value = ExifShort(space);
    }
    SetPropertyItem(data, kTag, EXIF_FORMAT_SHORT, &value);
}

// The EXIF of a JPEG's first EXIF segment (a new reference), a new empty
// block when it has none, null when it has one that does not parse.
ExifData* ExifOfJpeg(JPEGData* jpeg)
{
    for (const JPEGSection& s : jpeg->sections)
        if (s.marker == JPEG_MARKER_APP1 && s.content.size() >= 6 && std::memcmp(s.content.data(), "Exif\0", 6) == 0) {
            if (s.exif)
                exif_data_ref(s.exif);
            return s.exif;
        }
    return exif_data_new();
}

} // namespace

bool CMetaData::FromFile(const wchar_t* path)
{
    Free();
    // Nothing of a photo read before may stay in the record; only the size
    // that a caller gives to spare the picture's decoding is kept.
    const uint16_t width = m_Info.nWidth, height = m_Info.nHeight;
    const EXIF_INFO empty;
    m_Info.Copy(&empty);
    m_Info.nWidth = width;
    m_Info.nHeight = height;
    m_nOrientation = 0;
    struct stat st;
    if (!path || ::stat(wxString(path).fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int kind = CImageCodec::GetImageType(path);
    if (kind == IMAGE_TYPE_RAW) {
        CRAW::LockDCRaw(true);
        const bool ok = CRAW::LoadExifData(path, &m_Info);
        CRAW::LockDCRaw(false);
        if (!ok)
            return false;
        m_pExifData = exif_data_new();
        return m_pExifData && SetExifToImage(&m_Info, m_pExifData);
    }
    if (!GetFileInfo(path))
        return false;
    if (kind == IMAGE_TYPE_TGA)
        return true;
    SetExifData(ExifDataFromFile(wxString(path).fn_str()));
    UpdateExifFromMeta();
    if (m_Info.nColorSpace == -2 && !m_Info.make.IsEmpty())
        m_Info.nColorSpace = 2;
    return true;
}

bool CMetaData::GetFileInfo(const wchar_t* path)
{
    return path && SaveExifFromImg(wxString(path));
}

bool CMetaData::SaveExifFromImg(const wxString& path)
{
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (m_Info.nWidth == 0 || m_Info.nHeight == 0) {
        unsigned w = 0, h = 0;
        if (!PictureSize(path, w, h))
            return false;
        m_Info.nWidth = Side16(w);
        m_Info.nHeight = Side16(h);
    }
    m_Info.nFileSize = uint32_t(std::min<uint64_t>(uint64_t(st.st_size), UINT32_MAX));
    struct tm local;
    const time_t seconds = st.st_mtim.tv_sec;
    if (localtime_r(&seconds, &local)) {
        m_Info.fileTime = SystemTimeFromTm(local);
        m_Info.fileTime.wMilliseconds = uint16_t(st.st_mtim.tv_nsec / 1000000);
    }
    const std::wstring whole = path.ToStdWstring();
    const size_t slash = whole.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? whole : whole.substr(slash + 1);
    CopyCut(m_Info.szFileName, std::size(m_Info.szFileName), name.c_str());
    return true;
}

bool CMetaData::SetExifToImage(const EXIF_INFO* r, ExifData* data)
{
    if (!r || !data)
        return false;
    exif_data_set_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    SetText(data, 271, r->make);
    SetText(data, 305, r->software);
    SetText(data, 272, r->model);
    SetText(data, 270, r->description);
    SetText(data, 315, r->artist);
    SetText(data, 33432, r->copyright);
    SetRational(data, 33437, r->fNumber, false);
    exif_remove_tag(data, 37378); // ApertureValue: the F-number holds it
    SetRational(data, 33434, r->exposureTime, false);
    exif_remove_tag(data, 37377); // ShutterSpeedValue: the exposure time holds it
    SetShort(data, 34855, r->nISO);
    SetShort(data, 34850, r->nExposureProgram);
    SetRational(data, 37380, r->exposureBias, true);
    SetShort(data, 37383, r->nMeteringMode);
    SetShort(data, 37385, r->nFlash);
    SetRational(data, 37386, r->focalLength, false);
    SetRational(data, 37382, r->subjectDistance, false);
    SetText(data, kKeywordTag, r->keywords);
    SetTime(data, 36868, r->digitizeTime);
    SetTime(data, 36867, r->shootTime);
    SetTime(data, 306, r->dateTime);
    SetColorSpace(data, r->nColorSpace);
    return true;
}

bool CMetaData::SaveExifToFile(const wchar_t* path, const EXIF_INFO* record)
{
    if (!record || CImageCodec::GetImageType(path) != IMAGE_TYPE_JPEG)
        return false;
    const wxString file(path);
    JpegPtr jpeg(jpeg_data_new_from_file(file.fn_str()));
    if (!jpeg || jpeg->sections.empty())
        return false;
    // The block read from the file is the base, so that the tags the record
    // does not hold (GPS, orientation, user comment, maker notes) stay. One
    // that cannot be read is not replaced.
    ExifPtr exif(ExifOfJpeg(jpeg.get()));
    if (!exif || !SetExifToImage(record, exif.get()))
        return false;
    jpeg_data_set_exif_data(jpeg.get(), exif.get());
    return jpeg_data_save_file(jpeg.get(), file.fn_str());
}

bool CMetaData::SaveAllMetaToFile(const wchar_t* path)
{
    const int kind = CImageCodec::GetImageType(path);
    if ((kind != IMAGE_TYPE_JPEG && kind != IMAGE_TYPE_TIFF) || !m_pExifData)
        return true;
    const wxString file(path);
    JpegPtr jpeg(jpeg_data_new_from_file(file.fn_str()));
    if (!jpeg || jpeg->sections.empty())
        return false;
    jpeg_data_set_exif_data(jpeg.get(), m_pExifData);
    return jpeg_data_save_file(jpeg.get(), file.fn_str());
}

bool CMetaData::AddTagToFile(const wchar_t* path, const wchar_t* keyword)
{
    if (!keyword || !*keyword || CImageCodec::GetImageType(path) != IMAGE_TYPE_JPEG)
        return false;
    const std::wstring word(keyword);
    // A space would make two keywords of one.
    if (word.size() > kMaxKeyword || word.find(L' ') != std::wstring::npos)
        return false;
    if (!FromFile(path))
        return false;
    std::wstring list = m_Info.keywords.Get() ? m_Info.keywords.Get() : L"";
    if (!list.empty()) {
        if (list.size() + word.size() + 1 > kMaxKeywordList || ContainsWord(list, word))
            return false;
        list += L' ';
    }
    list += word;
    m_Info.keywords.Set(list);
    return SaveExifToFile(path, &m_Info);
}
