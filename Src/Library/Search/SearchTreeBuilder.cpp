/*
 * Turns the photo database into the condition-bearing nodes of the search tree. The builds share
 * one pattern: WalkRecords holds the database mutex while a visitor gathers distinct values into
 * local lists, and the nodes are made from those lists after the lock is released. A node stores
 * no photos, just condition items filled through SetItem, which the listing later tests. Place
 * nodes go through NewPlaceNode, which sets the condition before it looks for a name, because the
 * user's place names are found by condition.
 */
#include "SearchTreeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <mutex>
#include <utility>
#include <vector>

#include "GpsPlaceNames.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "QuorinImageList.h"
#include "SearchMatch.h"
#include "SearchNode.h"

namespace {
// These are string-table keys indexed by month - 1; the caption shown is whatever m_text returns
// for them.
constexpr const wchar_t* kMonthKeys[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                            L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
constexpr int kJpegType = 1;
constexpr int kRawType = 8;

// Visits every well-formed record of the database with its path and tags,
// under the database's mutex.
template <typename Visit>
void WalkRecords(CPhotoCache& db, Visit visit)
{
    // Held for the whole walk, because rec points into the database's own buffer. The tags array
    // is overwritten at each step, so a visitor must copy any text it wants to keep.
    std::lock_guard<std::recursive_mutex> lock(db.GetMutex());
    wchar_t path[CPhotoCache::kItemChars];
    wchar_t tags[CPhotoCache::kItemChars];
    for (const uint8_t* rec = db.GetBuffer(); (rec = db.GetNextItem(rec, path, tags)) != nullptr;
         rec += PhotoRecord::Length(rec))
        visit(rec, tags);
}

// What a and b mean depends on kind: the two bounds for the range kinds, centre and tolerance for
// kNear, and the value with an unused 0 for kEqual.
void SetItem(COMP_ITEM& item, int kind, int a, int b)
{
    item.kind = kind;
    item.a = a;
    item.b = b;
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

struct POSITION {
    double latitude;
    double longitude;
};

// A new place unless one of the list lies less than step away in both
// coordinates.
void AddPlace(std::vector<POSITION>& places, const POSITION& p, double step)
{
    // The first position seen stands for its place and is not moved by later ones, so the result
    // depends on record order. With step 0.1 and equal longitudes, 50.00 is kept, 50.09 is
    // absorbed, and 50.12 becomes a new place although it is just 0.03 from 50.09.
    for (const POSITION& q : places)
        if (std::fabs(q.latitude - p.latitude) < step && std::fabs(q.longitude - p.longitude) < step)
            return;
    places.push_back(p);
}
} // namespace

void CSearchTreeBuilder::SetIcon(CSearchNode* node, int cell) const
{
    // Without an icon list, or with a cell past the end of the strip, the node's icon stays as it
    // was. There is no lower bound check, so cell must not be negative.
    if (m_pIcons && cell < int(m_pIcons->m_images.size()))
        node->m_pIcon = m_pIcons->m_images[size_t(cell)];
}

void CSearchTreeBuilder::BuildTimeTree(CSearchNode* root) const
{
    root->FreeChilds();
    std::vector<int> years;
    std::vector<std::pair<int, int>> months;
    WalkRecords(m_db, [&](const uint8_t* rec, const wchar_t*) {
        using namespace PhotoRecord;
        // The year is split: its low six bits are the top bits of the date word and the rest is a
        // separate byte. For May 2024 the byte is 31 and the top bits are 40, giving 31 * 64 + 40
        // = 2024, while bits 1 to 4 hold 5.
        const unsigned dateWord = Get<uint16_t>(rec, kOffDate);
        const int year = int(rec[kOffYearHigh]) * 64 + int(dateWord >> 10);
        if (year == 0)
            return;
        const int month = int((dateWord >> 1) & 15);
        if (!Contains(years, year))
            years.push_back(year);
        if (!Contains(months, {year, month}))
            months.emplace_back(year, month);
    });
    for (int year : years) {
        auto* node = new CSearchNode(std::to_wstring(year).c_str());
        SetIcon(node, kIconDate);
        node->m_bHasCondition = 1;
        // Dates are compared as year * 10000 + month * 100 + day, so 2024 covers 20240000 to
        // 20249999.
        SetItem(node->m_Condition.item[kAttrDate], COMP_ITEM::kDateRange, year * 10000, year * 10000 + 9999);
        root->AddChild(node);
        for (const auto& [y, month] : months) {
            if (y != year)
                continue;
            // A damaged date word may hold months 0 or 13 to 15: no name.
            auto* child = new CSearchNode(month >= 1 && month <= 12 ? m_text(kMonthKeys[month - 1]).c_str() : L"");
            // The month number is the sort key below; sorting by caption would put April before
            // January.
            child->m_nData = uint32_t(month);
            child->m_bHasCondition = 1;
            // May 2024 gives 20240500 to 20240532, so days 1 to 31 lie strictly between the two
            // ends.
            const int from = year * 10000 + month * 100;
            SetItem(child->m_Condition.item[kAttrDate], COMP_ITEM::kDateRange, from, from + 32);
            node->AddChild(child);
        }
        node->Sort(CTreeNode::kSortByData);
    }
    // Text order matches numeric order as long as the years have the same number of digits.
    root->Sort(CTreeNode::kSortByName);
}

std::wstring CSearchTreeBuilder::PlaceLabel(double latitude, double longitude, bool fine)
{
    wchar_t text[96];
    // The sign moves into the letter and the number is printed without it: 48.86, -2.35 in fine
    // form gives "48.86N,2.35E". A value of exactly 0 takes S or E.
    std::swprintf(text, std::size(text), fine ? L"%.2f%lc,%.2f%lc" : L"%.1f%lc,%.1f%lc", std::fabs(latitude),
                  wint_t(latitude > 0 ? L'N' : L'S'), std::fabs(longitude), wint_t(longitude > 0 ? L'W' : L'E'));
    return text;
}

CSearchNode* CSearchTreeBuilder::NewPlaceNode(double latitude, double longitude, bool fine) const
{
    auto* node = new CSearchNode();
    SetIcon(node, kIconPlace);
    node->m_bHasCondition = 1;
    // Tolerances use the same unit as SearchPositionValue: latitude 48.5 becomes 485000, and a
    // fine tolerance of 200 means 0.02 degrees either way.
    const int tolerance = fine ? kFineTolerance : kCoarseTolerance;
    SetItem(node->m_Condition.item[kAttrLatitude], COMP_ITEM::kNear, SearchPositionValue(latitude), tolerance);
    SetItem(node->m_Condition.item[kAttrLongitude], COMP_ITEM::kNear, SearchPositionValue(longitude), tolerance);
    const int named = m_pNames ? m_pNames->Find(node->m_Condition) : -1;
    node->SetName(named >= 0 ? m_pNames->Items()[size_t(named)].name
                             : PlaceLabel(latitude, longitude, fine).c_str());
    return node;
}

void CSearchTreeBuilder::BuildGPSTree(CSearchNode* root) const
{
    root->FreeChilds();
    std::vector<POSITION> coarse;
    std::vector<POSITION> fine;
    WalkRecords(m_db, [&](const uint8_t* rec, const wchar_t*) {
        // A latitude of exactly 0 marks a record without a position; a longitude of 0 is accepted.
        const POSITION p{PhotoRecord::Get<double>(rec, PhotoRecord::kOffLatitude),
                         PhotoRecord::Get<double>(rec, PhotoRecord::kOffLongitude)};
        // A damaged record's non-number is no position either.
        if (p.latitude == 0 || !std::isfinite(p.latitude) || !std::isfinite(p.longitude))
            return;
        AddPlace(coarse, p, kCoarseStep);
        AddPlace(fine, p, kFineStep);
    });
    for (const POSITION& c : coarse) {
        CSearchNode* node = NewPlaceNode(c.latitude, c.longitude, false);
        root->AddChild(node);
        for (const POSITION& f : fine) {
            // Membership is tested with the coarse node's own condition, so a fine place can
            // appear under several coarse places whose areas overlap. With coarse places at 50.00
            // and 50.12 on one longitude, a fine place at 50.06 is within 0.1 of both and gets a
            // node under each.
            COMP_ITEM latitude = node->m_Condition.item[kAttrLatitude];
            COMP_ITEM longitude = node->m_Condition.item[kAttrLongitude];
            if (latitude.Meet(SearchPositionValue(f.latitude), nullptr)
                && longitude.Meet(SearchPositionValue(f.longitude), nullptr))
                node->AddChild(NewPlaceNode(f.latitude, f.longitude, true));
        }
    }
}

void CSearchTreeBuilder::BuildTagTree(CSearchNode* root) const
{
    root->FreeChilds();
    std::vector<std::wstring> found;
    WalkRecords(m_db, [&](const uint8_t*, const wchar_t* text) {
        CPhotoCache::_TAG_ tags[kSearchMaxWords];
        // At most kSearchMaxWords tags of a photo are taken into account.
        const int count = CPhotoCache::ParseTags(text, tags, kSearchMaxWords);
        for (int i = 0; i < count; ++i) {
            const bool seen = std::any_of(found.begin(), found.end(), [&](const std::wstring& t) {
                return wcscasecmp(t.c_str(), tags[i].szTag) == 0;
            });
            if (!seen)
                found.emplace_back(tags[i].szTag);
        }
    });
    for (const std::wstring& tag : found) {
        auto* node = new CSearchNode(tag.c_str());
        SetIcon(node, kIconTag);
        node->m_bHasCondition = 1;
        node->m_bTagNode = 1;
        // wcsncpy writes no terminator when the tag fills the space it is given, so the count
        // leaves the array's last element untouched.
        std::wcsncpy(node->m_Condition.tags, tag.c_str(), SEARCH_CONDITION::kTagChars - 1);
        node->m_Condition.allTags = 1;
        root->AddChild(node);
    }
}

void CSearchTreeBuilder::BuildNoExifTree(CSearchNode* root) const
{
    root->FreeChilds();
    std::vector<int> kinds;
    WalkRecords(m_db, [&](const uint8_t* rec, const wchar_t*) {
        // The walk looks at the file type alone; whether a photo has EXIF data is left to the
        // condition of the node made below.
        const int type = rec[PhotoRecord::kOffType];
        const int kind = type == kJpegType || type == kRawType ? type : 0;
        if (!Contains(kinds, kind))
            kinds.push_back(kind);
    });
    for (int kind : kinds) {
        auto* node = new CSearchNode();
        node->m_bHasCondition = 1;
        SEARCH_CONDITION& c = node->m_Condition;
        if (kind == 0) {
            node->SetName(m_text(L"OtherType").c_str());
            SetItem(c.item[kAttrFileType], COMP_ITEM::kRange, 2, 8);
        } else {
            node->SetName(m_text(kind == kJpegType ? L"JPGFile" : L"RAWFile").c_str());
            SetItem(c.item[kAttrFileType], COMP_ITEM::kEqual, kind, 0);
            SetItem(c.item[kAttrExif], COMP_ITEM::kEqual, 0, 0);
        }
        root->AddChild(node);
    }
}
