/*
 * Builds search trees from small in-memory photo databases and checks the nodes and the photos
 * they list. Fill loads the records, Builder makes a tree builder, Dump writes a branch as one
 * string, and Listed runs CSearchListing on one node. A tree must be built before its nodes can be
 * listed, and building again under the same root replaces the earlier children, so child pointers
 * have to be fetched anew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GpsPlaceNames.h"
#include "PhotoCache.h"
#include "PhotoRecordFixture.h"
#include "SearchListing.h"
#include "SearchNode.h"
#include "SearchTreeBuilder.h"

namespace {
// A failed assertion here ends Fill but not the test that called it, so the test would go on with
// fewer photos.
void Fill(CPhotoCache& db, const std::vector<RECORD_SPEC>& photos)
{
    for (const RECORD_SPEC& p : photos)
        ASSERT_TRUE(db.PushBack(MakeRecord(p).data()));
}

// A branch as "name(child child) name", children in tree order.
std::string Dump(const CTreeNode* node)
{
    // The top node's own name is left out. A child without a name still gets its separating blank,
    // so a nameless node after Dec shows as "Dec ".
    std::string out;
    for (const CTreeNode* c : node->m_childs) {
        out += (out.empty() ? "" : " ") + wxString(c->GetName() ? c->GetName() : L"").ToStdString();
        if (!c->m_childs.empty())
            out += "(" + Dump(c) + ")";
    }
    return out;
}

// The file names a node lists, as "a b".
std::string Listed(CPhotoCache& db, CTreeNode* node)
{
    // Cuts the folder and the extension off each path: /p/munich1.jpg becomes munich1. The node
    // must be a CSearchNode, as the cast does not check it.
    std::string out;
    CSearchListing::ListPhotos(
        db, static_cast<CSearchNode*>(node),
        [&](int, const wchar_t* path) {
            out += (out.empty() ? "" : " ") + wxString(path).AfterLast('/').BeforeLast('.').ToStdString();
        },
        nullptr);
    return out;
}

// The text lookup returns its key unchanged, so the expected trees hold keys such as JPGFile.
CSearchTreeBuilder Builder(CPhotoCache& db, const CGpsPlaceNames* names = nullptr)
{
    return CSearchTreeBuilder(db, [](const wchar_t* key) { return std::wstring(key); }, nullptr, names);
}
} // namespace

TEST(SearchTreeBuilder, YearsByNameMonthsInCalendarOrder)
{
    CPhotoCache db;
    // December 2012 comes first in the database, so the expected order of years and months cannot
    // be mere insertion order.
    Fill(db, {{L"/p/c.jpg", 1, true, 2012, 12, 31},
              {L"/p/a.jpg", 1, true, 2011, 12, 24},
              {L"/p/b.jpg", 1, true, 2012, 1, 2},
              {L"/p/undated.jpg", 1, true},
              // A date without the EXIF flag: in the tree, never listed.
              {L"/p/dateonly.jpg", 1, false, 2012, 1, 20},
              // A damaged date word's month 15 has no name to take.
              {L"/p/damaged.jpg", 1, true, 2011, 15, 1}});
    CSearchNode root;
    Builder(db).BuildTimeTree(&root);
    ASSERT_EQ(Dump(&root), "2011(Dec ) 2012(Jan Dec)");
    CTreeNode* y2012 = root.m_childs[1];
    // Listing keeps database order, hence c from December before b from January. Photo dateonly
    // has a 2012 date too, but is neither listed nor counted.
    EXPECT_EQ(Listed(db, y2012), "c b");
    EXPECT_EQ(static_cast<CSearchNode*>(y2012)->m_nPhotoCount, 2);
    EXPECT_EQ(Listed(db, y2012->m_childs[0]), "b");
    EXPECT_EQ(Listed(db, root.m_childs[0]->m_childs[0]), "a");
    // A second build replaces the branch.
    Builder(db).BuildTimeTree(&root);
    EXPECT_EQ(Dump(&root), "2011(Dec ) 2012(Jan Dec)");
}

TEST(SearchTreeBuilder, PlacesCoarseAndFine)
{
    CPhotoCache db;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Longitudes are negative to the east, so -11.58 is shown as 11.58E and 74.01 as 74.01W. The
    // latitude of 0 and the NaN produce no place.
    Fill(db, {{L"/p/munich1.jpg", 1, true, 0, 0, 0, 48.13, -11.58},
              {L"/p/munich2.jpg", 1, true, 0, 0, 0, 48.16, -11.58},
              {L"/p/north.jpg", 1, true, 0, 0, 0, 48.25, -11.58},
              {L"/p/sydney.jpg", 1, true, 0, 0, 0, -33.9, -151.2},
              {L"/p/west.jpg", 1, true, 0, 0, 0, 40.71, 74.01},
              {L"/p/none.jpg", 1, true, 0, 0, 0, 0, 12.0},
              {L"/p/damaged.jpg", 1, true, 0, 0, 0, nan, 3.0}});
    CSearchNode root;
    Builder(db).BuildGPSTree(&root);
    // 48.16 lies within both coarse places and is listed under both.
    EXPECT_EQ(Dump(&root), "48.1N,11.6E(48.13N,11.58E 48.16N,11.58E) 48.2N,11.6E(48.16N,11.58E 48.25N,11.58E) "
                           "33.9S,151.2E(33.90S,151.20E) 40.7N,74.0W(40.71N,74.01W)");
    // 48.16 is 0.03 from 48.13 and 0.09 from 48.25, which lie 0.12 apart: near enough to share
    // munich2, too far to be one coarse place.
    EXPECT_EQ(Listed(db, root.m_childs[0]), "munich1 munich2");
    EXPECT_EQ(Listed(db, root.m_childs[0]->m_childs[1]), "munich2");
    EXPECT_EQ(Listed(db, root.m_childs[2]), "sydney");

    // A named coarse place shows its name, its fine places keep their labels.
    CGpsPlaceNames names;
    // The name is stored under the node's own condition, that is its centre and tolerance, and
    // shows once the tree is built again.
    names.SetName(static_cast<CSearchNode*>(root.m_childs[0])->m_Condition, L"Munich");
    Builder(db, &names).BuildGPSTree(&root);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the dump.
    EXPECT_EQ(Dump(&root).rfind("Munich(48.13N,11.58E 48.16N,11.58E) 48.2N,11.6E(", 0), 0u) << Dump(&root);
}

TEST(SearchTreeBuilder, TagsOnceIgnoringCaseFirstFormNames)
{
    CPhotoCache db;
    Fill(db, {{L"/p/a.jpg", 1, true, 0, 0, 0, 0, 0, L"Sea dog"},
              {L"/p/b.jpg", 1, true, 0, 0, 0, 0, 0, L"sea"},
              {L"/p/c.jpg", 1, true, 0, 0, 0, 0, 0, L""},
              {L"/p/d.jpg", 1, true, 0, 0, 0, 0, 0, L"DOG  Beach"}});
    CSearchNode root;
    Builder(db).BuildTagTree(&root);
    // The later forms sea and DOG add no nodes; they belong to Sea and dog, which came first.
    ASSERT_EQ(Dump(&root), "Sea dog Beach");
    for (const CTreeNode* n : root.m_childs)
        EXPECT_EQ(static_cast<const CSearchNode*>(n)->m_bTagNode, 1);
    EXPECT_EQ(Listed(db, root.m_childs[0]), "a b");
    EXPECT_EQ(Listed(db, root.m_childs[1]), "a d");
}

TEST(SearchTreeBuilder, FileKindsWithoutExif)
{
    CPhotoCache db;
    // Photo scan has EXIF and still belongs to OtherType, while camera, a JPEG with EXIF, is
    // listed in none of the three groups.
    Fill(db, {{L"/p/scan.tif", 5, true},
              {L"/p/plain.jpg", 1, false},
              {L"/p/camera.jpg", 1, true},
              {L"/p/shot.png", 4, false},
              {L"/p/raw.nef", 8, false}});
    CSearchNode root;
    Builder(db).BuildNoExifTree(&root);
    ASSERT_EQ(Dump(&root), "OtherType JPGFile RAWFile");
    EXPECT_EQ(Listed(db, root.m_childs[0]), "scan shot");
    EXPECT_EQ(Listed(db, root.m_childs[1]), "plain");
    EXPECT_EQ(Listed(db, root.m_childs[2]), "raw");

    CPhotoCache jpegsOnly;
    Fill(jpegsOnly, {{L"/p/a.jpg", 1, true}});
    Builder(jpegsOnly).BuildNoExifTree(&root);
    // The JPGFile node is there although the one JPEG has EXIF.
    EXPECT_EQ(Dump(&root), "JPGFile");
}

TEST(SearchListing, StopsAt512InDatabaseOrderAndReportsProgress)
{
    CPhotoCache db;
    std::vector<RECORD_SPEC> photos;
    for (int i = 0; i < 600; ++i)
        photos.push_back({L"/p/" + std::to_wstring(i) + L".jpg", 1, true, 2020, 5, 1});
    Fill(db, photos);
    CSearchNode root;
    Builder(db).BuildTimeTree(&root);
    std::vector<std::wstring> paths;
    // Starts below 0 so that a first report of 0 percent counts as rising; equal reports in a row
    // are accepted too.
    int last = -1;
    bool rising = true;
    CSearchListing::ListPhotos(
        db, static_cast<CSearchNode*>(root.m_childs[0]), [&](int type, const wchar_t* p) {
            EXPECT_EQ(type, 1);
            paths.emplace_back(p);
        },
        [&](int percent) {
            rising = rising && percent >= last;
            last = percent;
        });
    ASSERT_EQ(paths.size(), 512u);
    EXPECT_EQ(paths.front(), L"/p/0.jpg");
    EXPECT_EQ(paths.back(), L"/p/511.jpg");
    EXPECT_TRUE(rising);
    // Progress is measured against the whole database, so stopping at photo 512 of 600 leaves it
    // at 85 and it does not reach 100.
    EXPECT_EQ(last, 512 * 100 / 600);

    // A branch root lists nothing.
    paths.clear();
    CSearchListing::ListPhotos(db, &root, [&](int, const wchar_t* p) { paths.emplace_back(p); }, nullptr);
    EXPECT_TRUE(paths.empty());
}
