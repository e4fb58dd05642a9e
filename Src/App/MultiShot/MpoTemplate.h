#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// "mpoApp2.dat": the two Multi-Picture APP2 segments of a two-image stereo
// file, stored one after the other. Part 1 is image 1's segment (the MP
// index: version, number of images, two MP entries whose sizes and offset
// the writer fills in) and holds no byte 0xFF after its first, so the
// second segment's marker is where part 2 starts.
class CMpoTemplate {
public:
    static constexpr size_t kMaxBytes = 512;
    // Part 1 must reach past the second MP entry's offset field.
    static constexpr size_t kMinPart1 = 90;
    // Where the writer patches part 1 (little-endian 32-bit fields).
    static constexpr size_t kImage1Size = 62;
    static constexpr size_t kImage2Size = 78;
    static constexpr size_t kImage2Offset = 82;

    // The template the program ships, built from its table of fields.
    static std::vector<uint8_t> Factory();
    // Reads the file (at most kMaxBytes) and splits it; false when it
    // cannot be read or is not a valid template.
    bool Load(const wxString& path);
    // Splits bytes into the two parts: false without a second 0xFF, or when
    // part 1 is shorter than kMinPart1 or either part does not start with an
    // APP2 marker.
    bool Split(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Part1() const { return m_part1; }
    const std::vector<uint8_t>& Part2() const { return m_part2; }

private:
    std::vector<uint8_t> m_part1;
    std::vector<uint8_t> m_part2;
};
