#pragma once
#include <memory>

#include "BatchFile.h"

class CAutoSchemeSteps;

// What the chroma-key panel uses of the batch dialog of chroma keying: the
// dialog, made from the layout "IDD_DLG_BATCH", gets a one-step scheme and
// one list entry (the page's picture in memory) and runs modally.
class IBatchChromakey {
public:
    virtual ~IBatchChromakey() = default;
    // False when the dialog could not be made; nothing was shown then.
    virtual bool RunBatch(std::shared_ptr<CAutoSchemeSteps> scheme, BATCH_FILE entry) = 0;
};
