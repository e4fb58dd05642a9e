// The EXIF dialog's rows and what it writes, without a window: generated
// JPEGs read by the metadata reader and shown as the dialog's groups, the
// values held against what exiftool reads from the same files; photos
// without EXIF or with a damaged block; edited rows written back (read by
// exiftool again), refused values, and the web-map address handed to the
// opener.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "ExifDlg.h"
#include "ExifFixture.h"
#include "ExifPhotoFixture.h"
#include "ExifTool.h"
#include "FileBytes.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {
::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Record is a plain function with no object of its own, so the messages land in this global. It
// outlives each test, which is why SetUp empties it.
std::vector<std::string> g_said;
// Answers OK at once, so a refused value is noted for the test without anything waiting for a
// user.
int Record(const wxString& text, int, int, bool)
{
    g_said.push_back(text.ToStdString());
    return MSGBOX_ID_OK;
}

std::vector<std::string> g_opened;
// Only notes the address and reports success. No browser starts, and the tests can tell from an
// empty g_opened that the opener was never called.
bool Open(const wxString& url)
{
    g_opened.push_back(url.ToStdString());
    return true;
}

// GoogleTest builds a new fixture for every test, so folder, metadata and dialog start fresh each
// time. Only the two global lists and the string table in g_App carry over from test to test.
class ExifDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The string table belongs to the whole process and this runs once before the suite's
        // first test. Checking for one known key avoids loading the resource again when the
        // strings are already there.
        if (!g_App.m_StringTab.HaveString(L"exifMaker")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    void SetUp() override
    {
        g_said.clear();
        g_opened.clear();
    }
    wxString Photo(const std::string& name, const std::vector<uint8_t>& block)
    {
        const wxString path = dir.Path() + name;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns a path. After a failed write the test goes on, and the
        // failure is still counted.
        EXPECT_TRUE(WriteBytes(path, JpegWithExif(block)));
        return path;
    }
    // Reads the photo and builds the dialog's rows as the album does.
    void Load(const wxString& path)
    {
        // A failure here leaves Load only, not the calling test, which then runs on with a dialog
        // that was never given its record or rows.
        ASSERT_TRUE(meta.FromFile(path.wc_str()));
        // The dialog works on this very record and not on a copy: after ModifyEXIF the tests find
        // the new values in meta.m_Info. The metadata must therefore live as long as the dialog
        // uses it.
        dialog.SetInfo(&meta.m_Info);
        dialog.SetPath(path);
        dialog.SetOpener(&Open);
        dialog.SetMessageBox(&Record);
        // Comes last because the rows are filled from the record and path set above; the file name
        // row, for one, comes from the path.
        dialog.PrepareTree();
    }
    std::vector<unsigned> GroupIds()
    {
        std::vector<unsigned> ids;
        // Keeps the order of the tree, so comparing the result with a list of ids checks the order
        // of the groups as well as their presence. The cast is unchecked and relies on every child
        // of the root being a CPropItem.
        for (const CTreeNode* g : dialog.GetRoot().m_childs)
            ids.push_back(static_cast<const CPropItem*>(g)->m_nID);
        return ids;
    }
    CPropItem* Group(unsigned id) { return CExifDlg::GetPropItem(&dialog.GetRoot(), id); }
    std::vector<unsigned> RowIds(unsigned group)
    {
        std::vector<unsigned> ids;
        // A missing group gives an empty list, so the test reports differing ids instead of
        // following a null pointer.
        if (const CPropItem* g = Group(group))
            for (const CTreeNode* r : g->m_childs)
                ids.push_back(static_cast<const CPropItem*>(r)->m_nID);
        return ids;
    }
    // Finds one row by its id within a group. That is not enough for the position group, where
    // latitude and longitude share id 26; those two are reached by their place in m_childs.
    CPropItem* Row(unsigned group, unsigned id) { return CExifDlg::GetPropItem(Group(group), id); }
    // What a row shows: the choice's text, "Unknown" or its value.
    static std::wstring Shown(const CPropItem* row)
    {
        // A text of its own for a missing row, so that a failed comparison tells it apart from a
        // row that exists without a value.
        if (!row)
            return L"(no row)";
        // Asked before the kind, since neither the choice nor the text counts while the row has no
        // value.
        if (!row->m_bHasValue)
            return L"Unknown";
        return row->m_nKind == CPropItem::kChoice ? row->GetChoiceText() : row->m_szValue;
    }

    TempFolder dir;
    // Declared before the dialog, so it is destroyed after it: the dialog's pointer to m_Info
    // stays valid for the dialog's whole life. The folder, declared first, goes last.
    CMetaData meta;
    CExifDlg dialog;
};

// A fraction row's text as a number ("1/250", "5.6", "-2/3").
double FractionValue(const std::wstring& text)
{
    const size_t slash = text.find(L'/');
    if (slash == std::wstring::npos)
        return std::wcstod(text.c_str(), nullptr);
    // The sign stays with the numerator: "-2/3" gives -2 / 3, about -0.667. Text without a slash
    // has already been returned as a plain number above.
    return std::wcstod(text.substr(0, slash).c_str(), nullptr) / std::wcstod(text.c_str() + slash + 1, nullptr);
}

// "N 48*51'30.120\"" as signed degrees (south and west negative).
double PositionValue(const std::wstring& text)
{
    int d = 0, m = 0;
    double s = 0;
    wchar_t letter = 0;
    // All four parts must be read. Otherwise the result is NaN, which is near no number, so
    // EXPECT_NEAR fails on malformed text instead of comparing a half-read position.
    if (std::swscanf(text.c_str(), L"%lc %d*%d'%lf\"", &letter, &d, &m, &s) != 4)
        return std::nan("");
    // For N 48*51'30.120" this is 48 + 0.85 + 0.008367 = 48.858367. The sign is applied to the
    // finished sum, so minutes and seconds count in the same direction as the degrees.
    const double value = d + m / 60.0 + s / 3600.0;
    return letter == L'S' || letter == L'W' ? -value : value;
}

} // namespace

// The same file is read twice, by the metadata reader behind the dialog and by exiftool, and the
// rows are compared by kind. Exact texts are checked afterwards, because numeric comparison alone
// would not notice a change in how a value is written.
TEST_F(ExifDlgTest, RowsShowWhatExiftoolReads)
{
    const wxString path = Photo("camera.jpg", CameraExifBlock());
    Load(path);
    const auto tool = ExifToolTags(path.ToStdString());

    EXPECT_EQ(GroupIds(), (std::vector<unsigned>{1001, 1002, 1003, 1004}));
    EXPECT_EQ(RowIds(1001), (std::vector<unsigned>{1, 2, 3, 4, 5}));
    EXPECT_EQ(RowIds(1002), (std::vector<unsigned>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(RowIds(1003), (std::vector<unsigned>{12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    // Two rows with the same id: latitude first, then longitude.
    EXPECT_EQ(RowIds(1004), (std::vector<unsigned>{26, 26}));
    // Files, text and camera open; the position folded away.
    EXPECT_TRUE(Group(1001)->m_bExpanded);
    EXPECT_TRUE(Group(1002)->m_bExpanded);
    EXPECT_TRUE(Group(1003)->m_bExpanded);
    EXPECT_FALSE(Group(1004)->m_bExpanded);
    EXPECT_EQ(std::wstring(Group(1003)->GetName()), L"Camera");
    EXPECT_EQ(std::wstring(Row(1003, 15)->GetName()), L"F-number");

    // Tells the loop below how a row's text is compared with exiftool's value, since the two write
    // fractions, choices and dates differently.
    enum How { Text, Number, Fraction, Choice, Date };
    const struct {
        unsigned group, row;
        const char* key;
        How how;
    } cases[] = {
        {1001, 1, "System:FileName", Text},
        {1001, 2, "File:ImageWidth", Number},
        {1001, 3, "File:ImageHeight", Number},
        {1001, 4, "System:FileSize", Number},
        {1002, 6, "IFD0:Make", Text},
        {1002, 7, "IFD0:Model", Text},
        {1002, 8, "IFD0:Software", Text},
        {1002, 9, "IFD0:ImageDescription", Text},
        {1002, 10, "IFD0:Artist", Text},
        {1002, 11, "IFD0:Copyright", Text},
        // The digitising time wins over the capture time.
        {1003, 12, "ExifIFD:CreateDate", Date},
        {1003, 14, "ExifIFD:ColorSpace", Choice},
        {1003, 15, "ExifIFD:FNumber", Fraction},
        {1003, 16, "ExifIFD:ExposureTime", Fraction},
        {1003, 17, "ExifIFD:ISO", Number},
        {1003, 18, "ExifIFD:ExposureProgram", Choice},
        {1003, 19, "ExifIFD:ExposureCompensation", Fraction},
        {1003, 20, "ExifIFD:MeteringMode", Choice},
        {1003, 21, "ExifIFD:Flash", Choice},
        {1003, 22, "ExifIFD:FlashEnergy", Fraction},
        {1003, 23, "ExifIFD:LightSource", Choice},
        {1003, 24, "ExifIFD:FocalLength", Fraction},
        {1003, 25, "ExifIFD:SubjectDistance", Fraction},
    };
    for (const auto& c : cases) {
        const CPropItem* row = Row(c.group, c.row);
        // Must be fatal: the Choice case below reads through the pointer.
        ASSERT_NE(row, nullptr) << c.key;
        const std::wstring shown = Shown(row);
        switch (c.how) {
        case Text:
            EXPECT_EQ(wxString(shown).ToStdString(), ExifToolText(tool, c.key)) << c.key;
            break;
        case Number:
            EXPECT_EQ(std::wcstod(shown.c_str(), nullptr), ExifToolNumber(tool, c.key)) << c.key;
            break;
        case Fraction:
            // Above 1 one decimal is shown.
            EXPECT_NEAR(FractionValue(shown), ExifToolNumber(tool, c.key), 0.05) << c.key;
            break;
        case Choice:
            // The choice holds the EXIF code itself, not a position in the list of choices, so it
            // can be compared with exiftool's number directly.
            EXPECT_EQ(row->m_nChoice, ExifToolNumber(tool, c.key)) << c.key;
            EXPECT_NE(shown, L"Unknown") << c.key << ": the choices lack the EXIF code";
            break;
        case Date: {
            std::string date = ExifToolText(tool, c.key);
            // EXIF writes dates as 2019:07:23 14:05:09 while the row shows 2019-07-23 14:05:09.
            // Only the colons at positions 4 and 7 change; those of the time stay.
            date[4] = date[7] = '-';
            EXPECT_EQ(wxString(shown).ToStdString(), date) << c.key;
            break;
        }
        }
    }
    // The exact texts a photographer reads.
    EXPECT_EQ(Shown(Row(1003, 16)), L"1/250");
    EXPECT_EQ(Shown(Row(1003, 15)), L"5.6");
    EXPECT_EQ(Shown(Row(1003, 19)), L"-2/3");
    EXPECT_EQ(Shown(Row(1003, 14)), L"sRGB");
    EXPECT_EQ(Shown(Row(1003, 18)), L"Aperture priority");
    EXPECT_EQ(Shown(Row(1003, 21)), L"Yes");

    // Latitude then longitude, both under id 26.
    const auto& gps = Group(1004)->m_childs;
    const std::wstring latitude = Shown(static_cast<const CPropItem*>(gps[0]));
    const std::wstring longitude = Shown(static_cast<const CPropItem*>(gps[1]));
    EXPECT_EQ(latitude, L"N 48*51'30.120\"");
    EXPECT_EQ(longitude, L"E 2*17'40.250\"");
    // The seconds are shown to three decimals, so rounding costs at most 0.0005 / 3600, about
    // 0.00000014 degrees, well inside the tolerance.
    EXPECT_NEAR(PositionValue(latitude), ExifToolNumber(tool, "Composite:GPSLatitude"), 1e-6);
    EXPECT_NEAR(PositionValue(longitude), ExifToolNumber(tool, "Composite:GPSLongitude"), 1e-6);
}

TEST_F(ExifDlgTest, PhotosWithoutOrWithDamagedExifShowTheirFileAndNoPosition)
{
    std::vector<uint8_t> cut = CameraExifBlock();
    // Multiplying before dividing matters in whole numbers: 3 / 5 on its own would be 0 and leave
    // an empty block, which is the first case again.
    cut.resize(cut.size() * 3 / 5);
    const struct {
        const char* name;
        std::vector<uint8_t> block;
    } cases[] = {
        {"plain.jpg", {}},
        // A TIFF header whose first directory lies far beyond the block.
        {"unreadable.jpg", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x0F}},
        // A camera block cut off in the middle of its directories.
        {"cut.jpg", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A dialog and a record for each photo, so that no row or position of the photo before can
        // show up in this one.
        CExifDlg fresh;
        CMetaData read;
        const wxString path = Photo(c.name, c.block);
        // Damaged EXIF is no reason for the reader to fail; it must still succeed and deliver the
        // file's own data.
        ASSERT_TRUE(read.FromFile(path.wc_str()));
        fresh.SetInfo(&read.m_Info);
        fresh.SetPath(path);
        fresh.SetOpener(&Open);
        fresh.PrepareTree();
        const CPropItem* file = CExifDlg::GetPropItem(&fresh.GetRoot(), 1001);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Shown(CExifDlg::GetPropItem(const_cast<CPropItem*>(file), 1)), wxString(c.name).ToStdWstring());
        // Width and height are known even for the photo without any EXIF block, so they do not
        // depend on the block being readable.
        EXPECT_EQ(Shown(CExifDlg::GetPropItem(const_cast<CPropItem*>(file), 2)), L"24");
        EXPECT_EQ(Shown(CExifDlg::GetPropItem(const_cast<CPropItem*>(file), 3)), L"16");
        EXPECT_EQ(CExifDlg::GetPropItem(&fresh.GetRoot(), 1004), nullptr);
        EXPECT_FALSE(fresh.GotoMap());
        // Only the photo without a block has a predictable camera group. The damaged ones may
        // still yield some values, so nothing is claimed about their rows.
        if (c.block.empty()) {
            // Rows asked for always stay, empty; those shown only with a
            // value do not.
            CPropItem* camera = CExifDlg::GetPropItem(&fresh.GetRoot(), 1003);
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(Shown(CExifDlg::GetPropItem(camera, 15)), L"Unknown");
            EXPECT_EQ(Shown(CExifDlg::GetPropItem(camera, 17)), L"Unknown");
            EXPECT_EQ(Shown(CExifDlg::GetPropItem(camera, 18)), L"Unknown");
            for (unsigned absent : {12u, 14u, 22u})
                EXPECT_EQ(CExifDlg::GetPropItem(camera, absent), nullptr) << absent;
            EXPECT_EQ(Shown(CExifDlg::GetPropItem(CExifDlg::GetPropItem(&fresh.GetRoot(), 1002), 6)), L"Unknown");
        }
    }
    EXPECT_TRUE(g_opened.empty());
}

// Follows an edit the whole way: text and choices go into the rows, ModifyEXIF carries them into
// the record and the file, and exiftool reads the file independently.
TEST_F(ExifDlgTest, EditedRowsAreWrittenIntoTheFile)
{
    const wxString path = Photo("edit.jpg", CameraExifBlock());
    Load(path);
    const struct {
        unsigned group, row;
        const wchar_t* typed;
    } typed[] = {
        {1002, 6, L"Nikon"},  {1002, 7, L"D850"},   {1002, 9, L""},       {1002, 10, L"Bo Lind"},
        {1002, 11, L"CC0"},   {1003, 15, L"2.8"},   {1003, 16, L"1/60"},  {1003, 17, L"1600"},
        {1003, 19, L"-1/3"},  {1003, 24, L"85"},    {1003, 25, L"12.5"},
    };
    for (const auto& t : typed)
        ASSERT_EQ(Row(t.group, t.row)->SetValueFromText(t.typed), CPropItem::Commit::Stored) << t.row;
    // Choices are set by EXIF code, and exiftool reads the same numbers back below.
    ASSERT_TRUE(Row(1003, 18)->SetChoice(1));
    ASSERT_TRUE(Row(1003, 20)->SetChoice(3));
    ASSERT_TRUE(Row(1003, 21)->SetChoice(0));
    ASSERT_TRUE(dialog.ModifyEXIF());

    // Fractions are kept as ten-thousandths, rounded to the nearest one on
    // either side of zero.
    EXPECT_EQ(meta.m_Info.fNumber.numerator, 28000);
    EXPECT_EQ(meta.m_Info.fNumber.denominator, 10000);
    // -1/3 x 10000 = -3333.3 becomes -3333, and 1/60 x 10000 = 166.7 becomes 167. Hence exiftool
    // later reads an exposure time of 0.0167 and not exactly 1/60.
    EXPECT_EQ(meta.m_Info.exposureBias.numerator, -3333);
    EXPECT_EQ(meta.m_Info.exposureTime.numerator, 167);
    const auto tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Nikon");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Model"), "D850");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Artist"), "Bo Lind");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Copyright"), "CC0");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Software"), "Darkroom 2");
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:FNumber"), 2.8);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:ExposureTime"), 0.0167);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:ExposureCompensation"), -0.3333);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:FocalLength"), 85);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:SubjectDistance"), 12.5);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ISO"), 1600);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ExposureProgram"), 1);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:MeteringMode"), 3);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:Flash"), 0);
    // What the dialog does not edit stays.
    EXPECT_EQ(ExifToolText(tool, "ExifIFD:DateTimeOriginal"), "2019:07:23 14:05:09");
    EXPECT_NEAR(ExifToolNumber(tool, "Composite:GPSLatitude"), 48.858366, 1e-6);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:LightSource"), 1);
    EXPECT_TRUE(g_said.empty());
}

TEST_F(ExifDlgTest, ValuesTheTagsCannotHoldAreNotWritten)
{
    const wxString path = Photo("refuse.jpg", CameraExifBlock());
    Load(path);
    // An ISO speed above the 16-bit tag is explained; neither the record nor
    // the file changes.
    const std::vector<uint8_t> before = FileBytes(path);
    // A valid change beside the bad one: if the refusal covered the ISO speed alone, the new make
    // would reach the record or the file.
    ASSERT_EQ(Row(1002, 6)->SetValueFromText(L"Nikon"), CPropItem::Commit::Stored);
    // The row itself accepts the number; the range is checked only when ModifyEXIF runs.
    ASSERT_EQ(Row(1003, 17)->SetValueFromText(L"70000"), CPropItem::Commit::Stored);
    EXPECT_FALSE(dialog.ModifyEXIF());
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(std::wstring(meta.m_Info.make.Get()), L"Canon");
    EXPECT_EQ(meta.m_Info.nISO, 400);
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0], "Please enter a whole number from 0 to 65534.");

    // ISO 0 keeps the stored speed; a negative F-number, focal length or
    // distance would turn into a huge unsigned fraction and is left alone,
    // while a negative bias is written, a whole one exactly.
    const struct {
        unsigned row;
        const wchar_t* typed;
    } typed[] = {{17, L"0"}, {15, L"-2.8"}, {24, L"-50"}, {25, L"-1"}, {19, L"-2"}};
    for (const auto& t : typed)
        ASSERT_EQ(Row(1003, t.row)->SetValueFromText(t.typed), CPropItem::Commit::Stored) << t.row;
    // The rows still hold the make typed before the refusal. With 70000 replaced by 0 nothing
    // blocks the write any more, so "Nikon" is now written too.
    EXPECT_TRUE(dialog.ModifyEXIF());
    const auto tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ISO"), 400);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:FNumber"), 5.6);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:FocalLength"), 50);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:SubjectDistance"), 3.5);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:ExposureCompensation"), -2);
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Nikon");
}

TEST_F(ExifDlgTest, RowsLeftAsTheyWereKeepTheStoredValues)
{
    // Shown as "1/8000" and "1.2", read back they would be 1/10000 s and
    // 1.2 m, and the row holds only 255 characters of a description;
    // written when only the artist changed, they must stay.
    const std::string description(300, 'd');
    // 1/8000 x 10000 is 1.25, which would be rounded to 1 ten-thousandth. Only a row that is left
    // out of the writing can keep its exact fraction.
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 270, description)
        .Rational(EXIF_IFD_EXIF, 33434, {{1, 8000}})
        .Rational(EXIF_IFD_EXIF, 37382, {{1234, 1000}})
        .Rational(EXIF_IFD_EXIF, 33437, {{71, 10}});
    const wxString path = Photo("fast.jpg", b.Block());
    Load(path);
    EXPECT_EQ(Shown(Row(1003, 16)), L"1/8000");
    EXPECT_EQ(Shown(Row(1003, 25)), L"1.2");
    ASSERT_EQ(Row(1002, 10)->SetValueFromText(L"Bo Lind"), CPropItem::Commit::Stored);
    // A second edited row, a fraction next to the exposure time and distance, shows that the
    // stored values are kept row by row and not for the camera group as a whole.
    ASSERT_EQ(Row(1003, 15)->SetValueFromText(L"8"), CPropItem::Commit::Stored);
    ASSERT_TRUE(dialog.ModifyEXIF());
    const auto tool = ExifToolTags(path.ToStdString());
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:ExposureTime"), 1.0 / 8000);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:SubjectDistance"), 1.234);
    EXPECT_DOUBLE_EQ(ExifToolNumber(tool, "ExifIFD:FNumber"), 8);
    EXPECT_EQ(ExifToolText(tool, "IFD0:Artist"), "Bo Lind");
    EXPECT_EQ(ExifToolText(tool, "IFD0:ImageDescription"), description);
}

TEST_F(ExifDlgTest, OnlyJpegFilesAreWritten)
{
    // The same record on a PNG: the write is refused and the dialog never
    // enters edit mode.
    Load(Photo("camera.jpg", CameraExifBlock()));
    const wxString png = dir.Write("photo.png", std::string("not read"));
    // Only the target changes. Record and rows still come from the JPEG, so the refusal cannot be
    // blamed on missing values.
    dialog.SetPath(png);
    EXPECT_FALSE(dialog.ModifyEXIF());
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_FALSE(dialog.IsEditMode());
    EXPECT_EQ(FileBytes(png), (std::vector<uint8_t>{'n', 'o', 't', ' ', 'r', 'e', 'a', 'd'}));
}

TEST_F(ExifDlgTest, TheMapOpensAtThePositionExiftoolReads)
{
    const struct {
        const char* lat;
        const char* lon;
        bool opens;
    } cases[] = {
        {"N", "E", true}, {"S", "W", true},
        // Letters from the file other than the four hemispheres never reach
        // the address; the rows still show them.
        {"X", "E", false}, {"N", "&", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + c.lon);
        // The list grows with every call, and each case expects exactly one address or none.
        g_opened.clear();
        CExifDlg fresh;
        CMetaData read;
        const wxString path = Photo(std::string("map") + c.lat + ".jpg", CameraExifBlock(c.lat, c.lon));
        ASSERT_TRUE(read.FromFile(path.wc_str()));
        fresh.SetInfo(&read.m_Info);
        fresh.SetPath(path);
        fresh.SetOpener(&Open);
        fresh.PrepareTree();
        // The position group is there in the refused cases as well, so it is the letter that stops
        // the map and not a missing position.
        ASSERT_NE(CExifDlg::GetPropItem(&fresh.GetRoot(), 1004), nullptr);
        EXPECT_EQ(fresh.GotoMap(), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(g_opened.empty());
            continue;
        }
        ASSERT_EQ(g_opened.size(), 1u);
        const auto tool = ExifToolTags(path.ToStdString());
        // exiftool gives south and west as negative numbers, while the address carries the
        // hemisphere as a letter, so only the size of the angle is used.
        const double lat = std::fabs(ExifToolNumber(tool, "Composite:GPSLatitude"));
        const double lon = std::fabs(ExifToolNumber(tool, "Composite:GPSLongitude"));
        // FromCDouble writes a decimal point whatever the locale; a decimal comma would clash with
        // the comma between the two angles. For N and E the query ends in 48.858367N,2.294514E.
        const std::string expected = "https://maps.google.com/maps?q=" + wxString::FromCDouble(lat, 6).ToStdString()
                                     + c.lat + "," + wxString::FromCDouble(lon, 6).ToStdString() + c.lon;
        EXPECT_EQ(g_opened[0], expected);
    }
}
