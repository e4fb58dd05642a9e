#pragma once

class CHelpLoaderThread;

// Holds the thumbnail loaders' image locks for a scope: the first loader's,
// then the second's, released in reverse order. Readers of the images the
// loaders write (lists drawing or scaling item pictures) and requesters that
// free them hold both. A loader that is not running is skipped.
class CHelpLoaderLocks {
public:
    // withFirst false: the second loader's lock alone (what the second loader
    // holds while it writes).
    explicit CHelpLoaderLocks(bool withFirst = true);
    ~CHelpLoaderLocks();
    CHelpLoaderLocks(const CHelpLoaderLocks&) = delete;
    CHelpLoaderLocks& operator=(const CHelpLoaderLocks&) = delete;

private:
    CHelpLoaderThread* m_pFirst = nullptr;
    CHelpLoaderThread* m_pSecond = nullptr;
};
