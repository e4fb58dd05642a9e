#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "PluginHost.h"
#include "PluginVariant.h"

// A failure with a text for the host's error string.
struct CPluginError {
    std::string text;
};

// The filter plug-in: hands the host's image to Dorvex through an exchange
// file, starts Dorvex in the variant's mode, waits until it has quit, and
// takes the result back into the host's output buffer (or, for a
// three-plane image of the extraction variants, asks the host to open the
// PSD document that Dorvex wrote). One object per loaded plug-in, `theApp`.
class CMFCPlugInApp {
public:
    static constexpr const char* kNoRecord = "pFilterRecord == NULL in CMFCPlugInApp::Entry";
    static constexpr const char* kNoData = "advanceState no go!";
    static constexpr const char* kBadFormat = "Unexpected data format";
    static constexpr const char* kNoFork = "Can't fork a program.";
    static constexpr const char* kNotInstalled = "Dorvex is not set up for this user (its global.cfg is missing); the image is unchanged.";
    static constexpr const char* kBadConfig = "The program path in Dorvex's global.cfg cannot be used; the image is unchanged.";
    static constexpr const char* kAppFailed = "Dorvex ended with an error; the image is unchanged.";
    static constexpr const char* kNotTaken = "Dorvex did not take the image; the image is unchanged.";
    static constexpr const char* kBadResult = "Dorvex's result cannot be read; the image is unchanged.";
    static constexpr const char* kNoOpener = "The host cannot open Dorvex's result; it is saved as ";
    static constexpr const char* kProgramName = "Dorvex";
    static constexpr const char* kPsdSuffix = ".24bit.psd";
    // Longest program path taken from "global.cfg".
    static constexpr size_t kMaxProgramPath = 4095;

    explicit CMFCPlugInApp(const PLUGIN_VARIANT& variant) : m_variant(variant) {}

    // Keeps the record and data slot of this call; raises kNoRecord for none.
    void Entry(FilterRecord* record, intptr_t* data);
    // Unlocks the host's data handle when the slot holds one.
    void Exit();

    void About() {}
    void Parameters() {}
    void Prepare();
    void DoUI();
    void Continue();
    void Finish() {}

    // Writes the exchange file; false when the image is below 4 x 4 pixels
    // or the file cannot be made.
    bool DumpToFile();
    FilterRect FindLayerBound() const;
    // Starts Dorvex and waits for it; raises a text when it did not run to
    // its end.
    void RunEO();
    // Takes the result back; raises a text when it cannot be used.
    void AskPsToOpenResult();

    // The integer part in the high 16 bits, 16 bits of the fraction below.
    static int32_t MyFloatToFixed(float value);

    const std::string& GetPath() const { return m_path; }

private:
    // The exchange file as this run wrote it: whether it is still there,
    // untouched by Dorvex.
    bool DumpUntouched() const;
    void ReadBack();
    void RemoveExchangeFile();

    const PLUGIN_VARIANT& m_variant;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::string m_path;
    FilterRecord* m_pRecord = nullptr;
    intptr_t* m_pData = nullptr;
    FilterRect m_bound = {0, 0, 0, 0};
    dev_t m_dumpDevice = 0;
    ino_t m_dumpInode = 0;
    timespec m_dumpChange = {0, 0};
};
