#pragma once

struct HDRMERGE_PARAM;

// The five settings of the HDR merge dialog and how shadow, mid and high
// are kept at a total of 100: moving one shares what is left between the
// other two in their present proportion (integer arithmetic, so three
// photos may total 99). With two photos mid stays 0 and disabled.
class CHDRSliders {
public:
    // The defaults for two or three photos.
    explicit CHDRSliders(int photos = 2);

    // Each takes the new value of the moved slider, clamped to 0..100.
    void SetShadow(int value);
    void SetHigh(int value);
    void SetMid(int value);
    void SetEnhance(int value);
    void SetRadius(int value);  // 0..128

    // The merge's weights in 256ths of shadow + mid + high, with the enhance
    // and radius values. False, leaving the record as it was, when the three
    // total 0 (only reachable by setting values from outside the coupling).
    bool FillParam(HDRMERGE_PARAM* param) const;

    int Shadow() const { return m_nShadow; }
    int High() const { return m_nHigh; }
    int Mid() const { return m_nMid; }
    int Enhance() const { return m_nEnhance; }
    int Radius() const { return m_nRadius; }
    bool IsMidEnabled() const { return m_bMidEnabled; }

private:
    // What is left of 100 after `moved`, shared between a and b by their
    // present values; evenly when both are 0, so the three never all reach 0.
    static void Share(int moved, int& a, int& b);

    bool m_bMidEnabled;
    int m_nShadow;
    int m_nHigh;
    int m_nMid;
    int m_nEnhance = 25;
    int m_nRadius = 10;
};
