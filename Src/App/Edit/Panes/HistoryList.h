#pragma once
#include "FlatSimpleList.h"

// The history pane's step list: one row per step, its caption and, for
// automatable steps, the automation mark. Rows after the current step (what
// redo brings back) are drawn dimmed.
class CSHistoryList : public CFlatSimpleList {
public:
    bool DrawItem(int row) override;

    // The current step's row; -1 when there is none.
    int m_nCurrent = -1;
};
