/*
 * Exercises CPhotoTagEdit as its callers use it: load the tags of a photo, add and remove some in
 * memory, then save them back into the Exif keywords. Results are judged from outside, by exiftool
 * for the keywords and by comparing whole files where nothing may be written. The limits on the
 * number of tags, the length of a tag and the length of the joined text are each reached with a
 * constructed input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "PhotoTagEdit.h"
#include "TempFolder.h"

namespace {
std::string Slurp(const wxString& p)
{
    std::ifstream in(p.fn_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

wxString TaggedJpeg(const TempFolder& temp, const char* name, const std::string& keywords)
{
    ExifBuilder b;
    // Maker and orientation are there to show that saving keywords leaves the other tags alone.
    b.Ascii(EXIF_IFD_0, 271, "Canon").Short(EXIF_IFD_0, 274, {6});
    if (!keywords.empty())
        b.Ascii(EXIF_IFD_0, 0xCF61, keywords);
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block());
    return temp.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string Keywords(const wxString& path)
{
    return ExifToolText(ExifToolTags(path.ToStdString()), "IFD0:Exif_0xcf61");
}

// Join reports by its result whether the tags fit into one keyword text; the failure becomes a
// readable word for the comparisons.
std::string Joined(const CPhotoTagEdit& edit)
{
    wxString text;
    return edit.Join(text) ? text.ToStdString() : "(too long)";
}
} // namespace

TEST(PhotoTagEdit, TagsAreReadEditedAndWrittenBackForExiftool)
{
    TempFolder temp;
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += (i > 1 ? " " : "") + std::string("t") + std::to_string(i);
    // The double blank makes no empty tag and DOG repeats dog, so neither uses up one of the
    // sixteen places.
    const wxString photo = TaggedJpeg(temp, "photo.jpg", "dog  Cat DOG " + twenty);

    CPhotoTagEdit edit;
    ASSERT_TRUE(edit.LoadFromFile(photo.wc_str()));
    ASSERT_EQ(edit.Tags().size(), 16u); // dog, Cat and the first fourteen of twenty
    EXPECT_EQ(edit.Tags()[1], "Cat");
    EXPECT_EQ(edit.Tags()[15], "t14");

    // The cases run in order on one object. "Sea" is accepted although sixteen tags are loaded
    // already, so the limit that cut t15 to t20 on loading does not stop Add here.
    struct Case {
        const char* tag;
        CPhotoTagEdit::AddResult result;
    } cases[] = {{"CAT", CPhotoTagEdit::AddResult::AlreadyThere},
                 {"two words", CPhotoTagEdit::AddResult::HasBlank},
                 {"", CPhotoTagEdit::AddResult::Empty},
                 {"Sea", CPhotoTagEdit::AddResult::Added}};
    for (const Case& c : cases)
        EXPECT_EQ(edit.Add(c.tag), c.result) << c.tag;
    // Index 0 is dog. Index 99 lies past the end and must change nothing, which the saved text
    // then confirms.
    edit.Remove(0);
    edit.Remove(99);
    ASSERT_EQ(edit.SaveToFile(photo.wc_str()), CPhotoTagEdit::SaveResult::Saved);
    EXPECT_EQ(Keywords(photo), "Cat t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 Sea");
    // Only the keywords changed.
    const auto tool = ExifToolTags(photo.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Canon");
    EXPECT_EQ(ExifToolNumber(tool, "IFD0:Orientation"), 6);

    // A tag longer than 31 characters is cut.
    CPhotoTagEdit fresh;
    // A photo without keywords loads successfully with no tags; that is not an error.
    ASSERT_TRUE(fresh.LoadFromFile(TaggedJpeg(temp, "bare.jpg", "").wc_str()));
    EXPECT_TRUE(fresh.Tags().empty());
    // The result is still Added, so a caller learns about the cut just by looking at the tag.
    EXPECT_EQ(fresh.Add(std::string(40, 'k')), CPhotoTagEdit::AddResult::Added);
    EXPECT_EQ(fresh.Tags()[0], std::string(31, 'k'));

    // Removing every tag writes an empty keyword text.
    CPhotoTagEdit none;
    ASSERT_TRUE(none.LoadFromFile(photo.wc_str()));
    // Each removal moves the following tags down, so index 0 is the right one until none is left.
    while (!none.Tags().empty())
        none.Remove(0);
    ASSERT_EQ(none.SaveToFile(photo.wc_str()), CPhotoTagEdit::SaveResult::Saved);
    CPhotoTagEdit back;
    ASSERT_TRUE(back.LoadFromFile(photo.wc_str()));
    EXPECT_TRUE(back.Tags().empty());
    // An emptied keyword tag may show as an empty value or as absent, and both count as no tags.
    const std::string after = Keywords(photo);
    EXPECT_TRUE(after.empty() || after == "(missing)") << after;
}

TEST(PhotoTagEdit, TooLongTextsAndOtherFilesAreNotWritten)
{
    TempFolder temp;
    const wxString photo = TaggedJpeg(temp, "photo.jpg", "old");
    CPhotoTagEdit edit;
    // Sixteen tags of sixteen characters join to 271 characters.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(edit.Add(wxString::Format("tag%013d", i)), CPhotoTagEdit::AddResult::Added);
    EXPECT_EQ(Joined(edit), "(too long)");
    const std::string before = Slurp(photo);
    // The length is checked before the file is touched: the photo stays as it was, old keywords
    // included.
    EXPECT_EQ(edit.SaveToFile(photo.wc_str()), CPhotoTagEdit::SaveResult::TooLong);
    EXPECT_EQ(Slurp(photo), before);
    // Fifteen of them fit (254 characters).
    edit.Remove(15);
    EXPECT_EQ(Joined(edit).size(), 254u);

    // The bytes are a whole JPEG and the text fits by now, so the name ending in .png is what is
    // left to refuse.
    const wxString png = temp.Write("photo.png", before);
    EXPECT_EQ(edit.SaveToFile(png.wc_str()), CPhotoTagEdit::SaveResult::Failed);
    EXPECT_EQ(Slurp(png), before);
    CPhotoTagEdit missing;
    EXPECT_FALSE(missing.LoadFromFile((temp.Path() + "none.jpg").wc_str()));
}

TEST(PhotoTagEdit, ReadOnlyAndBrokenPhotosAreLeftAsTheyAre)
{
    TempFolder temp;
    const std::string whole = Slurp(TaggedJpeg(temp, "source.jpg", "old"));
    struct Case {
        const char* name;
        std::string bytes;
        bool readOnly;
    } cases[] = {
        {"readonly.jpg", whole, true},
        {"cut.jpg", whole.substr(0, 40), false},
        {"text.jpg", "not a picture at all", false},
    };
    for (const Case& c : cases) {
        const wxString path = temp.Write(c.name, c.bytes);
        if (c.readOnly) {
            ASSERT_EQ(::chmod(path.fn_str(), 0444), 0);
        }
        CPhotoTagEdit edit;
        // The result is not looked at: whether or not the tags could be read, the save below has
        // to fail and leave the bytes alone.
        edit.LoadFromFile(path.wc_str());
        ASSERT_EQ(edit.Add("new"), CPhotoTagEdit::AddResult::Added) << c.name;
        EXPECT_EQ(edit.SaveToFile(path.wc_str()), CPhotoTagEdit::SaveResult::Failed) << c.name;
        EXPECT_EQ(Slurp(path), c.bytes) << c.name;
    }
    // Once writable again, the same photo takes the tags.
    const wxString readOnly = temp.Path() + "readonly.jpg";
    ASSERT_EQ(::chmod(readOnly.fn_str(), 0644), 0);
    CPhotoTagEdit edit;
    ASSERT_TRUE(edit.LoadFromFile(readOnly.wc_str()));
    ASSERT_EQ(edit.Add("new"), CPhotoTagEdit::AddResult::Added);
    EXPECT_EQ(edit.SaveToFile(readOnly.wc_str()), CPhotoTagEdit::SaveResult::Saved);
    EXPECT_EQ(Keywords(readOnly), "old new");
}
