#pragma once
#include <memory>

#include "AutomationBatch.h"
#include "BatchChromakey.h"
#include "QuorinImage16.h"

class CAutoSchemeSteps;

// The saving and batch subsystem behind the narrow interfaces of the
// history pane and the chroma-key page: the image-size question, the scheme
// maker and the batch dialogs, each shown modally over the main window.
class CBatchServices : public IAutomationBatch, public IBatchChromakey {
public:
    bool AskImageSizeType(unsigned char* record) override;
    bool MakeScheme(const std::vector<AUTOMATION_STEP>& steps) override;
    void RunBatch(const CQuorinImage16& photo, const wchar_t* documentPath) override;
    bool RunBatch(std::shared_ptr<CAutoSchemeSteps> scheme, BATCH_FILE entry) override;

private:
    // The scheme MakeScheme made, for the RunBatch that follows it.
    std::shared_ptr<CAutoSchemeSteps> m_pScheme;
};
