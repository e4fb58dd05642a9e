#pragma once
#include <cstdint>
#include <vector>

#include "HisHead.h"

class CQuorinImage16;

// One automatable history step: a copy of its header and its whole
// parameter record (which may be longer than the header holds inline).
struct AUTOMATION_STEP {
    HIS_HEAD head;
    std::vector<uint8_t> param;
};

// The batch side of the history pane: the image-size question, the scheme
// maker and the batch dialog, which the saving and batch subsystem puts
// behind this.
class IAutomationBatch {
public:
    virtual ~IAutomationBatch() = default;
    // Asks how a recorded image-size step scales photos of other sizes and
    // adjusts its record in place (a whole image-size record); false when
    // the question was cancelled.
    virtual bool AskImageSizeType(unsigned char* record) = 0;
    // The scheme maker over the automatable steps; false unless it closed
    // with OK.
    virtual bool MakeScheme(const std::vector<AUTOMATION_STEP>& steps) = 0;
    // The batch dialog with the scheme just made and one file: the
    // flattened photo, named by the document's path (empty for a document
    // without a file), writing into that path's folder.
    virtual void RunBatch(const CQuorinImage16& photo, const wchar_t* documentPath) = 0;
};
