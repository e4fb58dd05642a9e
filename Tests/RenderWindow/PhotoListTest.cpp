// The photo list without drawing: item names and placeholders, the three
// orders (folders first), time keys, file times, re-listing through the
// cache, thumbnail notifications for live and freed items, and freeing a
// list while the loaders write into its items.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "MemIDList.h"
#include "PhotoFiles.h"
#include "SPhotoList.h"
#include "SkinnedWindowTest.h"
#include "WaitFor.h"

namespace {

// Sets a file's modification time to a local date.
bool Touch(const wxString& path, int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const struct timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    return utimes(path.fn_str(), times) == 0;
}

class PhotoListTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, photos, 5));
        photos.MoveSprite(0, 0, 600, 400);
    }
    void TearDown() override { window.DeleteRegisteredThreads(); }

    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < photos.GetItemCount(); ++i)
            out.push_back(std::wstring(photos.GetPhotoItem(i)->m_szName) + (photos.GetPhotoItem(i)->m_nType < 0 ? L"/" : L""));
        return out;
    }

    RecordingSprite owner;
    CSPhotoList photos;
    TempFolder temp;
};

} // namespace

TEST_F(PhotoListTest, ItemsAreNamedAndWaitWithTheirPlaceholder)
{
    EXPECT_EQ(photos.m_nNameInset, 20);
    EXPECT_EQ(photos.m_typeStrip.m_images.size(), 8u);
    const struct {
        int type;
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {1, L"/photos/2013/beach.jpg", L"beach"},
        {5, L"/photos/scan.tar.tif", L"scan.tar"},
        {CPhotoItem::kFolderType, L"/photos/Summer 2013/", L"Summer 2013"},
        {1, L"/photos/.hidden.jpg", L".hidden"},
        {1, L"/photos/.jpg", L".jpg"},
        {4, L"plain", L"plain"},
        {1, nullptr, L""},
    };
    for (const auto& c : cases) {
        CPhotoItem* item = photos.AddPhotoItem(c.type, c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->m_szName, c.name);
        EXPECT_STREQ(item->m_szPath, c.path ? c.path : L"");
        EXPECT_EQ(item->m_nType, c.type);
        EXPECT_EQ(item->m_pPlaceholder,
                  c.type == CPhotoItem::kFolderType ? &photos.m_folderPlaceholder : &photos.m_genericPlaceholder);
        EXPECT_TRUE(g_MemID.IsMemValid(item->m_nID, item));
        EXPECT_EQ(item->m_exif.fileTime.wYear, 0) << "the file time is the owner's";
    }
    // Freed items leave the registry.
    const uint32_t id = photos.GetPhotoItem(0)->m_nID;
    photos.ResetList();
    EXPECT_FALSE(g_MemID.IsMemValid(id));
}

TEST_F(PhotoListTest, TimeCountIsACoarseMonotoneKey)
{
    // (year x 365 + month x 31 + day) x 1440 + hour x 60 + minute, by hand.
    EXPECT_EQ(CSPhotoList::GetTimeCount(MakeSystemTime(2013, 7, 4, 18, 30)), 1058352150u);
    EXPECT_EQ(CSPhotoList::GetTimeCount(MakeSystemTime(2014, 12, 31, 23, 59)), 1059140159u);
    EXPECT_EQ(CSPhotoList::GetTimeCount(MakeSystemTime(0, 7, 4, 18, 30)), 0u);
    _SYSTEMTIME withSeconds = MakeSystemTime(2013, 7, 4, 18, 30);
    withSeconds.wSecond = 59;
    EXPECT_EQ(CSPhotoList::GetTimeCount(withSeconds), 1058352150u);
}

TEST_F(PhotoListTest, FoldersComeFirstInEveryOrder)
{
    struct Entry {
        int type;
        const wchar_t* path;
        _SYSTEMTIME digitized, shot, file;
    };
    const _SYSTEMTIME none;
    const Entry entries[] = {
        {CPhotoItem::kFolderType, L"/p/Zeta/", none, none, MakeSystemTime(2019, 1, 1)},
        {1, L"/p/b.jpg", none, MakeSystemTime(2013, 7, 4, 18, 30), MakeSystemTime(2022, 5, 1)},
        {1, L"/p/c.jpg", none, none, MakeSystemTime(2020, 1, 1)},
        {1, L"/p/A.jpg", none, MakeSystemTime(2013, 7, 4, 18, 30), MakeSystemTime(2018, 1, 1)},
        {1, L"/p/Zeta.jpg", none, MakeSystemTime(2030, 1, 1), MakeSystemTime(2030, 1, 1)},
        {CPhotoItem::kFolderType, L"/p/alpha/", none, none, MakeSystemTime(2021, 1, 1)},
        {1, L"/p/d.jpg", MakeSystemTime(2010, 1, 1), MakeSystemTime(2015, 1, 1), MakeSystemTime(2022, 5, 1)},
    };
    auto fill = [&] {
        photos.ResetList();
        for (const Entry& e : entries) {
            CPhotoItem* item = photos.AddPhotoItem(e.type, e.path);
            ASSERT_NE(item, nullptr);
            item->m_exif.digitizeTime = e.digitized;
            item->m_exif.shootTime = e.shot;
            item->m_exif.fileTime = e.file;
        }
    };
    const struct {
        int key;
        std::vector<std::wstring> order;
    } cases[] = {
        // Names ignoring case; the folder Zeta before the photo Zeta.
        {CSPhotoList::kSortByName, {L"alpha/", L"Zeta/", L"A", L"b", L"c", L"d", L"Zeta"}},
        // Oldest first: undated photos (half their file time) before dated
        // ones, the digitized date before the shot; equal dates by name.
        {CSPhotoList::kSortByTime, {L"Zeta/", L"alpha/", L"c", L"d", L"A", L"b", L"Zeta"}},
        // Newest file first; equal times by name.
        {CSPhotoList::kSortByModify, {L"alpha/", L"Zeta/", L"Zeta", L"b", L"d", L"c", L"A"}},
        // Another key keeps the order.
        {7, {L"Zeta/", L"b", L"c", L"A", L"Zeta", L"alpha/", L"d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        fill();
        photos.m_nSortKey = c.key;
        photos.Sort();
        EXPECT_EQ(Names(), c.order);
        // Every order lays the items out with snap.
        EXPECT_EQ(photos.GetItem(3)->m_ptCurrent, wxPoint(330, 0));
    }
    // A list of one item is laid out too (a search that finds one photo).
    photos.ResetList();
    ASSERT_NE(photos.AddPhotoItem(1, L"/p/only.jpg"), nullptr);
    photos.Sort();
    EXPECT_EQ(photos.GetItem(0)->m_ptCurrent, wxPoint(0, 0));
}

TEST_F(PhotoListTest, FileTimesComeFromTheFileOrTheClock)
{
    const wxString file = temp.Write("photo.jpg", "bytes");
    ASSERT_TRUE(Touch(file, 2014, 3, 5, 6, 7, 8));
    const _SYSTEMTIME t = CSPhotoList::GetFileLastModifyTime(file.wc_str());
    EXPECT_EQ(t.wYear, 2014);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 5);
    EXPECT_EQ(t.wHour, 6);
    EXPECT_EQ(t.wMinute, 7);
    EXPECT_EQ(t.wSecond, 8);
    // A file that does not exist: now.
    const time_t before = std::time(nullptr);
    const _SYSTEMTIME now = CSPhotoList::GetFileLastModifyTime((temp.Path() + "gone.jpg").wc_str());
    struct tm local;
    ASSERT_NE(localtime_r(&before, &local), nullptr);
    EXPECT_EQ(now.wYear, local.tm_year + 1900);
    EXPECT_EQ(now.wMonth, local.tm_mon + 1);
    EXPECT_EQ(now.wDay, local.tm_mday);
}

TEST_F(PhotoListTest, RelistingReusesItemsWhosePathDiffersOnlyInCase)
{
    const wxString kept = temp.Write("Kept.JPG", "bytes");
    ASSERT_TRUE(Touch(kept, 2016, 2, 3, 4, 5, 6));
    const wxString fresh = temp.Write("fresh.jpg", "bytes");
    ASSERT_TRUE(Touch(fresh, 2017, 8, 9, 10, 11, 12));

    CPhotoItem* reused = photos.AddPhotoItem(1, (temp.Path() + "kept.jpg").wc_str());
    CPhotoItem* gone = photos.AddPhotoItem(1, (temp.Path() + "gone.jpg").wc_str());
    CPhotoItem* otherType = photos.AddPhotoItem(4, fresh.wc_str());
    ASSERT_TRUE(reused && gone && otherType);
    ASSERT_TRUE(reused->m_image.Create(20, 10));
    reused->m_exif.fNumber = RATIONAL{28, 10};
    ASSERT_TRUE(reused->m_thumbCache.Create(10, 5));
    const uint32_t goneId = gone->m_nID, otherId = otherType->m_nID;

    photos.CacheCurrentList();
    EXPECT_EQ(photos.GetItemCount(), 0);
    EXPECT_EQ(photos.GetCacheCount(), 3u);
    EXPECT_TRUE(photos.TryAddItemByCache(1, kept.wc_str()));
    EXPECT_TRUE(photos.TryAddItemByCache(1, fresh.wc_str()));
    photos.FreeCache();
    photos.Sort();

    ASSERT_EQ(photos.GetItemCount(), 2);
    EXPECT_EQ(photos.GetPhotoItem(1), reused);
    // The loaded picture and record stay, the scaled copy goes, and the
    // file's time is taken.
    EXPECT_EQ(reused->m_image.m_nWidth, 20u);
    EXPECT_EQ(reused->m_exif.fNumber.numerator, 28);
    EXPECT_EQ(reused->m_thumbCache.GetBuffer(), nullptr);
    EXPECT_EQ(reused->m_exif.fileTime.wYear, 2016);
    EXPECT_EQ(reused->m_exif.fileTime.wSecond, 6);
    // An entry of another type is a new item, with its file's time too.
    CPhotoItem* added = photos.GetPhotoItem(0);
    EXPECT_NE(added, otherType);
    EXPECT_EQ(added->m_nType, 1);
    EXPECT_EQ(added->m_exif.fileTime.wYear, 2017);
    // What was not reused is gone from the registry.
    EXPECT_FALSE(g_MemID.IsMemValid(goneId));
    EXPECT_FALSE(g_MemID.IsMemValid(otherId));
    EXPECT_EQ(photos.GetCacheCount(), 0u);
}

TEST_F(PhotoListTest, ThumbnailMessagesRefreshOnlyLiveItems)
{
    CPhotoItem* item = photos.AddPhotoItem(1, L"/p/a.jpg");
    CPhotoItem* other = photos.AddPhotoItem(1, L"/p/b.jpg");
    ASSERT_TRUE(item && other);
    auto notify = [&](uint32_t id) {
        ASSERT_TRUE(item->m_thumbCache.Create(4, 4));
        ASSERT_TRUE(other->m_thumbCache.Create(4, 4));
        item->m_bDirty = other->m_bDirty = false;
        photos.PostMessage(SMES_THUMBNAIL, id, 0);
        DeliverAll(host, window);
    };
    notify(item->m_nID);
    EXPECT_TRUE(item->m_bDirty);
    EXPECT_EQ(item->m_thumbCache.GetBuffer(), nullptr);
    EXPECT_FALSE(other->m_bDirty);
    EXPECT_NE(other->m_thumbCache.GetBuffer(), nullptr);
    // An id that was invalidated changes nothing.
    const uint32_t stale = g_MemID.RegisterMemory(this);
    g_MemID.InvalidMemory(stale);
    notify(stale);
    EXPECT_FALSE(item->m_bDirty);
    EXPECT_NE(item->m_thumbCache.GetBuffer(), nullptr);
}

TEST_F(PhotoListTest, FreeingAListWhileItsThumbnailsLoad)
{
    for (int i = 0; i < 6; ++i)
        WriteBytes(temp, wxString::Format("camera%d.jpg", i), CameraJpeg());
    CHelpLoaderThread* loader = g_pHelpLoader;
    ASSERT_NE(loader, nullptr);
    // Lists come and go while the loaders fill and refine their items.
    for (int round = 0; round < 6; ++round) {
        auto list = std::make_unique<CSPhotoList>();
        ASSERT_TRUE(CreateChild(owner, *list, 6));
        for (int i = 0; i < 30; ++i) {
            CPhotoItem* item = list->AddPhotoItem(1, (temp.Path() + wxString::Format("camera%d.jpg", i % 6)).wc_str());
            ASSERT_NE(item, nullptr);
            // What the list's drawing asks for an item on screen.
            loader->HelpLoad(item->m_nID, &item->m_image, HELP_LOAD_THUMB, item->m_szPath, list.get(), item->m_nID,
                             &item->m_exif);
        }
        const unsigned finished = loader->GetFinishedCount();
        ASSERT_TRUE(WaitFor([&] { return loader->GetFinishedCount() > finished + round % 3; }));
        if (round % 2) {
            list->CacheCurrentList();
            list->FreeCache();
        }
        owner.m_children.pop_back();
        list.reset();
        // Late notifications reach nobody.
        DeliverAll(host, window);
    }
    ASSERT_TRUE(WaitFor([&] { return loader->GetQueueLength() == 0 && g_pHelpLoader2.load()->GetQueueLength() == 0; }));
}
