#pragma once
#include "BatchDlg.h"

// The batch dialog of chroma keying: every photo of the list is keyed out
// with the page's settings (a one-step scheme) and saved as a PNG with its
// transparency, named with "mat" after the name and beside its source by
// default. The format, the scheme and replacing the sources cannot be
// changed.
class CBatchChromakeyDlg : public CBatchDlg {
public:
    bool OnInitDialog() override;
    void UpdateInterface() override;
};
