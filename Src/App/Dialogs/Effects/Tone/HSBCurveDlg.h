#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "FilterDialog.h"
#include "HSBCurve.h"
#include "HSBCurveBox.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "SourceColourPick.h"

class CSButton;

// The hue, saturation and lightness curve dialog, layout
// "IDD_DLG_HSBCURVE": for every hue of the colour circle a hue shift, a
// saturation factor and a lightness factor, each drawn as a curve with
// thirteen handles. Each edit previews on the current layer; OK records the
// three packed tables as one automatable step. A colour picked from the
// photo is marked at its hue under the curves.
class CHSBCurveDlg : public CFilterDialog {
public:
    enum : unsigned {
        kStripArea = 1121,
        kResetButton = 1122,
        kBoxArea = 1123,
        kChannelButton = 1124,
        kBoxId = 9990,
        kStripId = 9991,
        kChannelMenuId = 200,
        kPickItem = 3005,
        // Channel menu commands: 200 + channel.
        kFirstChannelCommand = 200,
    };
    enum : int {
        kHue = CHSBCurveBox::kHue,
        kSaturation = CHSBCurveBox::kSaturation,
        kLightness = CHSBCurveBox::kLightness,
    };
    static constexpr int kChannels = 3;
    static constexpr int kPointsPerChannel = 15;
    static constexpr unsigned short kStepId = 23;
    static constexpr int kTableSize = CCurveBox::kTableSize;
    static constexpr size_t kRecordLength = 3 * 264;

    CHSBCurveDlg();
    ~CHSBCurveDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnApply() override;
    // Every curve back to neutral after an Apply.
    void ResetParameters() override { Reset(); }
    bool OnOK() override;
    void Free(bool all) override;

    // Every channel back to thirteen handles at the neutral height.
    void Reset();
    // Makes the channel (kHue .. kLightness) current, keeping the box's
    // handles for the one left when saving.
    void SetChannel(int channel, bool save);
    void UpdateInterface();

    int GetChannel() const { return m_nChannel; }
    CSourceColourPick& Pick() { return m_pick; }
    const uint16_t* Table(int channel) const { return m_tables.get() + size_t(channel - kHue) * kTableSize; }
    uint16_t* Table(int channel) { return m_tables.get() + size_t(channel - kHue) * kTableSize; }
    const CCurveBox::_CTRL_POINT_* StoredPoints(int channel) const { return m_store[channel - kHue]; }
    // The record of the step OK records, as the last run was made.
    const std::vector<uint8_t>& LastRecord() const { return m_record; }
    // The tables the last run read.
    const uint16_t* RunTables() const { return m_runTables.data(); }

    // The stored step: the hue, saturation and lightness tables, each packed
    // to 132 little-endian values.
    static std::vector<uint8_t> PackRecord(const uint16_t* tables);

    CHSBCurveBox m_box;
    CPanelSprite m_strip;
    CQuorinImageList m_tools;
    CSMenu m_menuChannel;
    CSButton* m_pChannelButton = nullptr;

private:
    void* FillParam();

    std::unique_ptr<uint16_t[]> m_tables;
    CCurveBox::_CTRL_POINT_ m_store[kChannels][kPointsPerChannel];
    int m_nChannel = kSaturation;
    CSourceColourPick m_pick;
    CHSBCurve m_hsb;
    // The run's own copy of the tables (it never moves while the dialog
    // lives) and the record they make.
    std::vector<uint16_t> m_runTables;
    std::vector<uint8_t> m_record;
};
