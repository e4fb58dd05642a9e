#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Curve.h"
#include "CurveBox.h"
#include "FilterDialog.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "SourceColourPick.h"

class CSButton;

// The tone-curve dialog, layout "IDD_DLG_CURVE": one curve per channel (all
// colours, red, green, blue, luminance) edited in a curve box, automatic
// levels and adaptive curves, an 8-bit (gamma-encoded) or 16-bit (linear)
// editing scale and a colour picked from the photo marked on the curve's
// axis. Each change previews the tone curve on the current layer; OK records
// the channel and the packed tables of the result as one history step.
class CCurveDlg : public CFilterDialog {
public:
    enum : unsigned {
        kChannelButton = 1119,
        kBoxArea = 1120,
        kStripArea = 1121,
        kResetButton = 1122,
        kBoxId = 9990,
        kStripId = 9991,
        kChannelMenuId = 200,
        // Tool strip items.
        k8BitItem = 3001,
        k16BitItem = 3002,
        kStraightItem = 3003,
        kSmoothItem = 3004,
        kPickItem = 3005,
        kAutoItem = 3006,
        kAdaptiveItem = 3007,
        // Channel menu commands: 200 + channel.
        kFirstChannelCommand = 200,
    };
    enum : int { kRGB = 0, kRed = 1, kGreen = 2, kBlue = 3, kLuminance = 4, kChannels = 5 };
    static constexpr int kPointsPerChannel = 10;
    static constexpr unsigned short kStepId = 22;
    static constexpr int kTableSize = CCurveBox::kTableSize;
    // Bytes of a packed table in the stored step.
    static constexpr size_t kPackedTable = 264;

    CCurveDlg();
    ~CCurveDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnApply() override;
    // Every curve back to the identity after an Apply.
    void ResetParameters() override { Reset(); }
    bool OnOK() override;
    void Free(bool all) override;

    // Every channel back to the identity with two end points.
    void Reset();
    // Makes the channel current, keeping the box's points for the one left
    // when saving.
    void SetChannel(int channel, bool save);
    // The box's scale: CCurveBox::kCurve8Bit or kCurve16Bit; all curves are
    // reset.
    void SetScale(uint32_t mode);
    // Levels (auto) or histogram-equalising (adaptive) curve for the current
    // channel; for red, green or blue the other two colours first.
    void OnAutoCurve(bool adaptive);
    // Starts or ends picking a colour from the photo.
    void TogglePick();
    void UpdateInterface();

    int GetChannel() const { return m_nChannel; }
    bool IsPicking() const { return m_pick.IsOn(); }
    CPixel16 GetPicked() const { return m_pick.Colour(); }
    const uint16_t* Table(int channel) const { return m_tables.get() + size_t(channel) * kTableSize; }
    uint16_t* Table(int channel) { return m_tables.get() + size_t(channel) * kTableSize; }
    // The channel's stored points, ended by a point of kind 0.
    const CCurveBox::_CTRL_POINT_* StoredPoints(int channel) const { return m_store[channel]; }
    // The record of the step OK records: the channel and its packed tables,
    // as the last result on the layer was made.
    const std::vector<uint8_t>& LastRecord() const { return m_record; }

    // The stored step: the channel byte, then one packed table (all colours,
    // luminance) or three (red, green, blue).
    static std::vector<uint8_t> PackRecord(int channel, const uint16_t* tables);
    // Packs count consecutive tables into out, kPackedTable bytes each, as
    // stored steps keep them: 132 knot values, little-endian.
    static void PackTables(const uint16_t* tables, int count, uint8_t* out);
    // The curve's source histogram, one count per sample of the channel
    // (all colours: blue, green and red of every pixel).
    static std::vector<uint32_t> Histogram(const CQuorinImage16& image, int channel, uint64_t* counts);
    // Fills table with the channel's automatic curve and gives its black and
    // white points.
    static void AutoCurve(const CQuorinImage16& image, int channel, bool adaptive, bool eightBit, uint16_t* table,
                          int* black, int* white);

    CCurveBox m_box;
    CPanelSprite m_strip;
    CQuorinImageList m_tools;
    CSMenu m_menuChannel;
    CSButton* m_pChannelButton = nullptr;

private:
    // The tables the run reads: the current channel's group.
    const uint16_t* RunTables(int* count) const;
    void StoreEnds(int channel, int black, int white);
    // The run's tables, record and parameters from the current tables.
    void* FillParam();

    std::unique_ptr<uint16_t[]> m_tables;
    CCurveBox::_CTRL_POINT_ m_store[kChannels][kPointsPerChannel];
    int m_nChannel = kRGB;
    CSourceColourPick m_pick;
    CCurve m_curve;
    CURVE_PARAM m_param;
    // The tables of the queued run, which the algorithm reads, and the
    // record they make; the run's result is on the layer once it ended well
    // with no request after it.
    std::vector<uint16_t> m_runTables;
    std::vector<uint8_t> m_record;
};
