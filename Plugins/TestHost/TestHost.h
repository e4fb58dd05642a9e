#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PluginHost.h"

// A small host for Dorvex's filter plug-ins: loads one with dlopen, holds an
// interleaved image of 3 or 4 planes at 8 or 16 bits (16-bit samples on the
// host scale 0..32768), plays a filter run the way a host editor does and
// applies the plug-in's output only when every call succeeded.
class CTestHost {
public:
    CTestHost();
    ~CTestHost();
    CTestHost(const CTestHost&) = delete;
    CTestHost& operator=(const CTestHost&) = delete;

    // Loads the plug-in and finds its PluginMain; false with the loader's text.
    bool Load(const std::string& path, std::string* error);

    // The image: height rows of width x planes samples, 1 byte each at depth
    // 8, 2 bytes (host order) at depth 16.
    void SetImage(int width, int height, int planes, int depth, std::vector<uint8_t> pixels);
    const std::vector<uint8_t>& GetImage() const { return m_image; }

    // One call of the entry; its result word (0 when the plug-in left it).
    int16_t Call(int16_t selector);
    // Parameters, Prepare, Start, then Continue until the plug-in asks for
    // no more data (at most a few rounds), then Finish. The output becomes
    // the image when all of them returned 0. The first non-zero result.
    int16_t Run();

    FilterRecord& Record() { return m_record; }
    // The Pascal error string as text.
    std::string GetErrorString() const;
    // Documents the plug-in asked the host to open, in order.
    const std::vector<std::string>& GetOpenedDocuments() const { return m_opened; }
    // The host's data slot and how often the plug-in unlocked it.
    void SetDataSlot(intptr_t value) { m_data = value; }
    int GetUnlockCount() const { return m_nUnlocks; }
    int GetAdvanceCount() const { return m_nAdvances; }
    // The host refuses to hand out its image data.
    void RefuseData(bool refuse) { m_bRefuseData = refuse; }
    // Without the procedure that opens documents.
    void RemoveOpener() { m_record.openDocument = nullptr; }

private:
    static int16_t AdvanceState(FilterRecord* record);
    static void UnlockHandle(intptr_t handle);
    static void OpenDocument(FilterRecord* record, const char* path);

    void* m_module = nullptr;
    FilterPluginMain m_main = nullptr;
    FilterRecord m_record;
    FilterHandleProcs m_procs;
    unsigned char m_errorString[256] = {};
    intptr_t m_data = 0;
    int m_nUnlocks = 0;
    int m_nAdvances = 0;
    bool m_bRefuseData = false;
    std::vector<uint8_t> m_image;
    std::vector<uint8_t> m_output;
    std::vector<std::string> m_opened;
};
