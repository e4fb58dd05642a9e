#pragma once
#include <functional>

class CPhotoCache;
class CSearchNode;

// The photos of a search node: every database record that meets the node's
// merged condition and its tags, in database order, at most kMaxPhotos.
class CSearchListing {
public:
    static constexpr int kMaxPhotos = 512;

    // Called for each admitted photo with its image type and path.
    using AddFn = std::function<void(int type, const wchar_t* path)>;
    // Called after each record with the walked share of the database in
    // percent.
    using ProgressFn = std::function<void(int percent)>;

    // Walks the database under its mutex (held while add runs, so the grid
    // may look records up again) and counts the admitted photos in the
    // node's m_nPhotoCount. Nothing for a node without a condition.
    static void ListPhotos(CPhotoCache& db, CSearchNode* node, const AddFn& add, const ProgressFn& progress);
};
