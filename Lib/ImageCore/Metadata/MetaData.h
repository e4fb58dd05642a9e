#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <libexif/exif-data.h>

#include "MetaDataItem.h"
#include "Rational.h"
#include "SystemTime.h"
#include "VarStr.h"

class wxFFile;
class wxString;

// The metadata of one photo: the decoded summary that the library, the
// loader threads, the property lists and the saving dialogs read and edit;
// the raw EXIF entries that travel with a document into project files; and
// the EXIF block as read, kept so that it can go unchanged into a saved JPEG.
// Not shared between threads.
class CMetaData {
public:
    // The summary. Texts are absent (null) until set; 16-bit codes are -1
    // and rationals 0/0 when there is no value; a year of 0 is no date.
    struct EXIF_INFO {
        EXIF_INFO() = default;
        EXIF_INFO(const EXIF_INFO&) = delete;
        EXIF_INFO& operator=(const EXIF_INFO&) = delete;
        // Copies every field (texts duplicated); the user comment is
        // released, not taken over.
        void Copy(const EXIF_INFO* source);

        uint16_t nWidth = 0;
        uint16_t nHeight = 0;
        uint32_t nFileSize = 0;
        _SYSTEMTIME fileTime;      // modification time, local
        wchar_t szFileName[256] = {}; // name and extension
        _SYSTEMTIME dateTime;      // DateTime (306)
        VAR_STR description;       // ImageDescription (270)
        VAR_STR make;              // Make (271)
        VAR_STR model;             // Model (272)
        VAR_STR software;          // Software (305)
        VAR_STR artist;            // Artist (315)
        VAR_STR copyright;         // Copyright (33432)
        VAR_STR keywords;          // separated by spaces (the keyword tag)
        // ColorSpace (40961): 1 sRGB, 2 Adobe RGB (uncalibrated in a camera
        // photo), -2 uncalibrated (0xFFFF), -1 none.
        int16_t nColorSpace = -1;
        std::shared_ptr<CMetaDataItem> userComment; // UserComment (37510)
        _SYSTEMTIME shootTime;     // DateTimeOriginal (36867)
        _SYSTEMTIME digitizeTime;  // DateTimeDigitized (36868)
        RATIONAL fNumber;          // FNumber (33437)
        RATIONAL exposureTime;     // ExposureTime (33434)
        int16_t nExposureProgram = -1;
        int16_t nISO = -1;
        RATIONAL exposureBias;     // signed
        RATIONAL subjectDistance;
        int16_t nMeteringMode = -1;
        int16_t nLightSource = -1;
        int16_t nFlash = -1;
        RATIONAL focalLength;
        RATIONAL flashEnergy;
        uint32_t nLatitudeRef = 0; // first byte of GPSLatitudeRef
        RATIONAL latitude[3];      // degrees, minutes, seconds
        uint32_t nLongitudeRef = 0;
        RATIONAL longitude[3];
        uint32_t nAltitudeRef = 0;
        RATIONAL altitude;
    };

    using ItemPtr = std::shared_ptr<CMetaDataItem>;

    // The record's height and width (in that order).
    CMetaData(uint16_t height = 0, uint16_t width = 0);
    ~CMetaData();
    CMetaData(const CMetaData&) = delete;
    CMetaData& operator=(const CMetaData&) = delete;

    // Reads a photo's metadata: the file facts, then the EXIF of JPEG and
    // TIFF files, or what the raw developer reports for camera raw files.
    bool FromFile(const wchar_t* path);
    // The file facts; the picture's size only when the record has none.
    bool GetFileInfo(const wchar_t* path);
    bool SaveExifFromImg(const wxString& path);

    // Takes over an EXIF block read from a file (its reference): the block
    // turns little-endian, its entries become items, and it is kept.
    void SetExifData(ExifData* data);
    // Refreshes the record from the items (sorted by tag first).
    void UpdateExifFromMeta();
    // Takes an ISO speed from the maker notes of a few cameras, unless the
    // record has one.
    void ParseMakerNote(const uint8_t* data, int size);
    // Drops the items and the kept EXIF block.
    void Free();

    // The items as the entry stream of project files: per item tag (u32),
    // kind (u32), format (u16), count (u32), size (u32) and the value,
    // running to the end of the file. Loading stops at the first item that
    // is not complete, keeping those before it. False only for a write error.
    bool Serialize(wxFFile* file, bool load);
    // Bytes the metadata takes in a file of the kind (1 JPEG, 2 project).
    uint32_t GetEstimateMetaSizeInFile(int kind) const;

    // Adds a keyword to a JPEG's keyword list and rewrites its EXIF. False
    // for other files, a keyword that is empty, longer than 32 characters,
    // holds a space or is already in the list (whole words, ignoring case),
    // a list that would pass 255 characters, and a failed write.
    bool AddTagToFile(const wchar_t* path, const wchar_t* keyword);
    // Writes the kept EXIF block into a JPEG; true without touching the file
    // when there is none or the file is no JPEG or TIFF.
    bool SaveAllMetaToFile(const wchar_t* path);
    // Writes the record's fields into EXIF data; tags the record does not
    // hold stay as they are.
    static bool SetExifToImage(const EXIF_INFO* record, ExifData* data);
    // Rewrites a JPEG's EXIF from the record, keeping the tags the record
    // does not hold.
    static bool SaveExifToFile(const wchar_t* path, const EXIF_INFO* record);

    EXIF_INFO m_Info;
    std::vector<ItemPtr> m_Items;
    // The EXIF block as read (one reference), or null.
    ExifData* m_pExifData = nullptr;
    uint32_t m_nEstimateSize = 0;
    uint16_t m_nOrientation = 0;

};

// Orders items by ascending tag.
bool compareCMetaDataItem(const CMetaData::ItemPtr& a, const CMetaData::ItemPtr& b);
