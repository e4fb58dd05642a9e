// The photo scanner on a generated tree of 10,000 JPEGs with EXIF (camera,
// exposure, dates, GPS, keywords) in 100 folders, page cache warm: a first
// scan into an empty database and a rescan of the unchanged tree, in files
// per second, beside exiftool's -fast reading of the same tree and the
// file-system walk alone (find -printf of every file's time).
//
//   build/Bench/PhotoScanBench [files]
#include <sys/stat.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <wx/init.h>

#include "KitImage.h"
#include "PhotoCache.h"
#include "PhotoScanThread.h"

// Writes a photo tree into a temporary folder, then times lambdas over it and divides the file
// count by the seconds. WriteTree encodes one JPEG and splices a different metadata block from
// ExifSegment into each copy. The order in main matters: the first scan deletes the database file
// before each run, while the rescan opens the path those runs left behind. The find and exiftool
// programs run through RunQuiet, and Records counts the stored photos so that the exit status can
// tell a complete scan from an incomplete one.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kFolders = 100;

class BenchScanner : public CPhotoScanThread {
public:
    BenchScanner(std::vector<std::wstring> folders, CPhotoCache& db)
        : CPhotoScanThread(nullptr, nullptr, std::move(folders), db)
    {
    }

protected:
    // Answers no at each call, so nothing here asks for a stop; main calls ScanPhoto directly on
    // its own thread.
    bool StopRequested() override { return false; }
};

// Copies the bytes into a new entry of the given directory. The caller must pass them already in
// the byte order of data, and size must equal components times the width of the format.
void AddEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, const void* bytes, unsigned size,
              unsigned components)
{
    ExifEntry* e = exif_entry_new();
    e->tag = tag;
    exif_content_add_entry(data->ifd[ifd], e);
    e->format = format;
    e->components = components;
    e->size = size;
    // The entry owns this block and libexif's default allocator releases it with free, so it has
    // to come from malloc, not new.
    e->data = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(e->data, bytes, size);
    // The directory took its own reference when the entry was added; dropping ours leaves data as
    // the sole owner.
    exif_entry_unref(e);
}

void AddText(ExifData* data, ExifIfd ifd, unsigned tag, const std::string& text)
{
    // The count includes the terminating zero, which EXIF text carries: "N" is stored as 2 bytes
    // and 2 components.
    AddEntry(data, ifd, ExifTag(tag), EXIF_FORMAT_ASCII, text.c_str(), unsigned(text.size() + 1),
             unsigned(text.size() + 1));
}

void AddRationals(ExifData* data, ExifIfd ifd, unsigned tag, std::vector<std::pair<uint32_t, uint32_t>> values)
{
    // A rational takes 8 bytes, a 32-bit numerator followed by a 32-bit denominator: 1/60 becomes
    // 01 00 00 00 3C 00 00 00.
    std::vector<uint8_t> bytes(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i) {
        exif_set_long(&bytes[8 * i], EXIF_BYTE_ORDER_INTEL, values[i].first);
        exif_set_long(&bytes[8 * i + 4], EXIF_BYTE_ORDER_INTEL, values[i].second);
    }
    AddEntry(data, ifd, ExifTag(tag), EXIF_FORMAT_RATIONAL, bytes.data(), unsigned(bytes.size()),
             unsigned(values.size()));
}

void AddShort(ExifData* data, ExifIfd ifd, unsigned tag, uint16_t value)
{
    uint8_t bytes[2];
    exif_set_short(bytes, EXIF_BYTE_ORDER_INTEL, value);
    AddEntry(data, ifd, ExifTag(tag), EXIF_FORMAT_SHORT, bytes, 2, 1);
}

// The APP1 segment of photo i: its own keywords, date, exposure and place.
std::vector<uint8_t> ExifSegment(int i)
{
    ExifData* data = exif_data_new();
    // Set before any entry exists, because libexif converts the entries present when the order
    // changes; the Add helpers write little-endian values to match.
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
    AddText(data, EXIF_IFD_0, 271, "Canon");
    AddText(data, EXIF_IFD_0, 272, "EOS 5D Mark IV");
    AddText(data, EXIF_IFD_0, 0xCF61, "holiday sea beach photo" + std::to_string(i % 37));
    // Exposure times run from 1/60 to 1/959 s, and the f-numbers below from 18/10 to 77/10.
    AddRationals(data, EXIF_IFD_EXIF, 33434, {{1, uint32_t(60 + i % 900)}});
    AddRationals(data, EXIF_IFD_EXIF, 33437, {{uint32_t(18 + i % 60), 10}});
    // The shift doubles 100 up to five times, so the values go from 100 to 3200 and fit 16 bits.
    AddShort(data, EXIF_IFD_EXIF, 34855, uint16_t(100 << (i % 6)));
    char date[32];
    // The remainders keep each date valid: years 2010 to 2024, months 1 to 12, and days that stop
    // at 28 so that February works too. Photo 0 gets 2010:01:01.
    std::snprintf(date, sizeof date, "20%02d:%02d:%02d 12:00:00", 10 + i % 15, 1 + i % 12, 1 + i % 28);
    AddText(data, EXIF_IFD_EXIF, 36867, date);
    AddText(data, EXIF_IFD_EXIF, 36868, date);
    AddText(data, EXIF_IFD_GPS, 1, i % 2 ? "N" : "S");
    // Degrees, minutes and seconds as three rationals, the last being 12.34 s. The degrees stay
    // below 80 here and below 170 for the longitude, inside the legal ranges.
    AddRationals(data, EXIF_IFD_GPS, 2, {{uint32_t(i % 80), 1}, {uint32_t(i % 60), 1}, {1234, 100}});
    AddText(data, EXIF_IFD_GPS, 3, i % 3 ? "E" : "W");
    AddRationals(data, EXIF_IFD_GPS, 4, {{uint32_t(i % 170), 1}, {uint32_t(i % 60), 1}, {4321, 100}});
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &block, &size);
    exif_data_unref(data);
    // The segment length is big-endian whatever the EXIF byte order, and it counts its own two
    // bytes but not the marker: a 600-byte block gives 602, stored as 02 5A.
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((size + 2) >> 8), uint8_t(size + 2)};
    segment.insert(segment.end(), block, block + size);
    std::free(block);
    return segment;
}

bool WriteTree(const fs::path& root, int files)
{
    // The picture is drawn and encoded just once; the files differ only in their metadata, so
    // encoding does not multiply the set-up time.
    CKitImage kit;
    if (!kit.Create(160, 120, 24))
        return false;
    for (unsigned y = 0; y < 120; ++y)
        for (unsigned x = 0; x < 160; ++x) {
            uint8_t* p = kit.GetBits(y) + 3 * x;
            p[0] = uint8_t(x), p[1] = uint8_t(y * 2), p[2] = uint8_t(x + y);
        }
    std::vector<uint8_t> jpeg;
    if (!kit.Encode(jpeg, KIT_FORMAT_JPG))
        return false;
    for (int i = 0; i < files; ++i) {
        // Photos are dealt out in turn: number 250 lands in folder50.
        const fs::path folder = root / ("folder" + std::to_string(i % kFolders));
        fs::create_directories(folder);
        // The first two bytes are the JPEG start marker. The EXIF segment has to follow it
        // directly, ahead of the rest of the encoded stream.
        std::vector<uint8_t> bytes(jpeg.begin(), jpeg.begin() + 2);
        const std::vector<uint8_t> segment = ExifSegment(i);
        bytes.insert(bytes.end(), segment.begin(), segment.end());
        bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
        FILE* f = std::fopen((folder / ("IMG_" + std::to_string(i) + ".jpg")).c_str(), "wb");
        // A failed open or a short write ends the whole set-up; main then skips the measurements
        // and removes what was written.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            if (f)
                std::fclose(f);
            return false;
        }
        std::fclose(f);
    }
    return true;
}

// Runs a program with its output thrown away; true when it exits with 0.
bool RunQuiet(const std::vector<std::string>& args)
{
    // The pointers lead into the strings of args, which outlive the call; the null pointer added
    // after them ends the list for the new process.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected, so error messages of the program still reach the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order of the tests matters: pid is valid only after a successful start, and the exit
    // code only after a normal exit. A program killed by a signal counts as failed.
    return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class F>
double Seconds(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of three runs.
template <class F>
double Best(F f)
{
    // A start value far above any real run, so the first measurement replaces it. The callable
    // runs three times and must restore its own starting state.
    double best = 1e30;
    for (int r = 0; r < 3; ++r)
        best = std::min(best, Seconds(f));
    return best;
}

size_t Records(CPhotoCache& db)
{
    std::lock_guard<std::recursive_mutex> lock(db.GetMutex());
    size_t n = 0;
    // Records lie back to back, and bytes 4 and 5 of each hold its length in 15 bits, low byte
    // first, with the top bit masked off: 2C 81 gives 0x12C, a step of 300. The walk needs
    // non-zero lengths to advance.
    for (uint32_t off = 0; off < db.GetUsed(); ++n)
        off += uint32_t(db.GetBuffer()[off + 4] | (db.GetBuffer()[off + 5] & 0x7F) << 8);
    return n;
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the rates never divide zero
    // files.
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    wxInitializer wx;
    // A writable array, because mkdtemp replaces the X characters in place and the paths below are
    // built from the result.
    char pattern[] = "/tmp/dorvex-scanbench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const fs::path root = fs::path(pattern) / "photos";
    const fs::path dbPath = fs::path(pattern) / "PhotoScan.db";
    int result = 1;
    if (WriteTree(root, files)) {
        const std::vector<std::wstring> folders = {root.wstring()};
        // Warm the page cache with every file's bytes.
        RunQuiet({"find", root.string(), "-type", "f", "-exec", "cat", "{}", "+"});

        size_t recorded = 0;
        const double first = Best([&] {
            // Without this the second and third runs would find the records of the run before. The
            // database and scanner live inside the lambda, so their destruction is timed as well.
            fs::remove(dbPath);
            CPhotoCache db;
            db.LoadFromPath(dbPath.string());
            BenchScanner scanner(folders, db);
            scanner.ScanPhoto();
            recorded = Records(db);
        });
        // The database file stays in place here, unlike in the first scan.
        const double rescan = Best([&] {
            CPhotoCache db;
            db.LoadFromPath(dbPath.string());
            BenchScanner scanner(folders, db);
            scanner.ScanPhoto();
        });
        bool toolOk = true;
        // Timed once, not three times; a failure only changes the printed line and leaves the exit
        // status alone.
        const double tool = Seconds([&] {
            toolOk = RunQuiet({"exiftool", "-fast", "-r", "-j", "-q", "-q", "-ImageSize", "-Make", "-Model",
                               "-DateTimeOriginal", "-ISO", "-FNumber", "-ExposureTime", "-GPSLatitude",
                               "-GPSLongitude", "-Keywords", root.string()});
        });
        const double walk = Best([&] { RunQuiet({"find", root.string(), "-type", "f", "-printf", "%T@ %p\n"}); });

        std::printf("Photo scan of %d generated JPEGs with EXIF in %d folders (warm cache), %zu recorded\n", files,
                    kFolders, recorded);
        std::printf("%-44s %10.0f files/s\n", "Dorvex first scan (empty database)", files / first);
        std::printf("%-44s %10.0f files/s\n", "Dorvex rescan (unchanged tree)", files / rescan);
        if (toolOk)
            std::printf("%-44s %10.0f files/s   first scan %.0f x faster\n", "exiftool -fast", files / tool,
                        tool / first);
        else
            std::printf("%-44s not run (install libimage-exiftool-perl)\n", "exiftool -fast");
        // The percentage is walk time over rescan time: a walk of 0.05 s and a rescan of 0.10 s
        // print 50 %.
        std::printf("%-44s %10.0f files/s   rescan at %.0f %% of it\n", "find -printf (walk and times only)",
                    files / walk, 100.0 * walk / rescan);
        result = recorded == size_t(files) ? 0 : 1;
    } else {
        std::fprintf(stderr, "cannot write the photos\n");
    }
    // The error_code overload keeps a failed clean-up from throwing, so the result is still
    // returned.
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return result;
}
