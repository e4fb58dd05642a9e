#pragma once
#include <atomic>

#include "DialogControl.h"

// The busy indicator: three concentric rings drawn every frame, turning at
// different speeds, with an optional two-digit percentage in the middle.
class CSProgress : public CDialogControl {
public:
    bool RenderBaseLayer(unsigned now) override;

    // Shows percent as two digits scaled to the ring. Nothing when it equals
    // the last one or the ring is hidden.
    void SetProgress(int percent);
    // Hiding also drops the digits and clears busy.
    void ShowSprite(bool show);
    // Keeps canvas and children: the ring lets them go only when it is
    // hidden or destroyed.
    void Free(bool) override {}

    // The last percentage set was below 100.
    std::atomic<bool> m_bBusy{false};
    CQuorinImage8 m_digits;
    int m_nLastPercent = -1;
};
