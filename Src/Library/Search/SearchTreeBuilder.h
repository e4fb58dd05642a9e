#pragma once
#include <functional>
#include <string>

class CGpsPlaceNames;
class CPhotoCache;
class CQuorinImageList;
class CSearchNode;

// The search page's branches built from the photo database: photos by
// year and month, by GPS place (coarse places with their fine places), by
// tag and by file kind without EXIF. Each build frees the branch root's
// children first and walks the database once under its mutex, keeping
// first appearance order with linear de-duplication lists.
class CSearchTreeBuilder {
public:
    // Cells of the node icon strip "searchnode.png".
    enum : int {
        kIconDate = 0,
        kIconCatalogs = 1,
        kIconTagRoot = 2,
        kIconTag = 3,
        kIconCollapsed = 4,
        kIconExpanded = 5,
        kIconNoExif = 7,
        kIconPlace = 8,
    };
    // Place tolerances in ten-thousandths of a degree, and the distance
    // below which two positions are one place, in degrees.
    static constexpr int kCoarseTolerance = 1000;
    static constexpr int kFineTolerance = 200;
    static constexpr double kCoarseStep = 0.1;
    static constexpr double kFineStep = 0.02;

    // text gives the string-table text of a key; icons (may be null) the
    // node icons; names (may be null) the user's place names.
    using TextFn = std::function<std::wstring(const wchar_t* key)>;
    CSearchTreeBuilder(CPhotoCache& database, TextFn text, CQuorinImageList* icons, const CGpsPlaceNames* names)
        : m_db(database), m_text(std::move(text)), m_pIcons(icons), m_pNames(names)
    {
    }

    // Years (sorted by name) with their months (in calendar order) of the
    // photos whose date has a year.
    void BuildTimeTree(CSearchNode* root) const;
    // Coarse places with the fine places that lie inside each.
    void BuildGPSTree(CSearchNode* root) const;
    // One node per tag, ignoring case; the first written form names it.
    void BuildTagTree(CSearchNode* root) const;
    // JPEG, camera raw and one node for the other kinds, as they occur.
    void BuildNoExifTree(CSearchNode* root) const;

    // A place's label: "%.1f%c,%.1f%c" (coarse) or "%.2f%c,%.2f%c" (fine)
    // with N or S and W or E (West is positive).
    static std::wstring PlaceLabel(double latitude, double longitude, bool fine);

private:
    CSearchNode* NewPlaceNode(double latitude, double longitude, bool fine) const;
    void SetIcon(CSearchNode* node, int cell) const;

    CPhotoCache& m_db;
    TextFn m_text;
    CQuorinImageList* m_pIcons;
    const CGpsPlaceNames* m_pNames;
};
