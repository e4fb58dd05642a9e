#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "RunProgram.h"

// What exiftool reads from a file, tag by tag: "IFD0:Make" -> "Canon", with
// numeric values (-n), every group and unknown tags included. The tests
// compare our reading and writing with it.
inline std::map<std::string, std::string> ExifToolTags(const std::string& path)
{
    std::string error;
    const std::string out = RunProgram({"exiftool", "-n", "-a", "-u", "-G1", "-args", path}, &error);
    EXPECT_TRUE(error.empty()) << error;
    std::map<std::string, std::string> tags;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(start, end - start);
        const size_t eq = line.find('=');
        if (line.size() > 1 && line[0] == '-' && eq != std::string::npos)
            tags[line.substr(1, eq - 1)] = line.substr(eq + 1);
        start = end + 1;
    }
    return tags;
}

// A numeric tag value; NaN when exiftool does not have the tag.
inline double ExifToolNumber(const std::map<std::string, std::string>& tags, const std::string& key)
{
    const auto it = tags.find(key);
    return it == tags.end() ? std::nan("") : std::strtod(it->second.c_str(), nullptr);
}

inline std::string ExifToolText(const std::map<std::string, std::string>& tags, const std::string& key)
{
    const auto it = tags.find(key);
    return it == tags.end() ? std::string("(missing)") : it->second;
}
