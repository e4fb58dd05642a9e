// The entry the host calls: one filter plug-in object per loaded plug-in,
// the selectors dispatched to it and its failures turned into the host's
// result word.
#include <algorithm>
#include <cstring>
#include <new>

#include "PlugInApp.h"

#ifndef DORVEX_PLUGIN_VARIANT
#error "DORVEX_PLUGIN_VARIANT names the plug-in being built"
#endif

namespace {

CMFCPlugInApp theApp(kPluginVariants[DORVEX_PLUGIN_VARIANT]);

// The host shows a Pascal string: its length, then at most 255 characters.
void SetErrorString(FilterRecord* record, const std::string& text)
{
    if (!record || !record->errorString)
        return;
    const size_t n = std::min<size_t>(text.size(), 255);
    record->errorString[0] = static_cast<unsigned char>(n);
    std::memcpy(record->errorString + 1, text.data(), n);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, FilterRecord* record,
                                                                   intptr_t* data, int16_t* result)
{
    int16_t code = 0;
    try {
        theApp.Entry(record, data);
        switch (selector) {
        case kFilterSelectorAbout:
            theApp.About();
            break;
        case kFilterSelectorParameters:
            theApp.Parameters();
            break;
        case kFilterSelectorPrepare:
            theApp.Prepare();
            break;
        case kFilterSelectorStart:
            theApp.DoUI();
            break;
        case kFilterSelectorContinue:
            theApp.Continue();
            break;
        case kFilterSelectorFinish:
            theApp.Finish();
            break;
        default:
            break;
        }
        theApp.Exit();
        return;
    } catch (const CPluginError& error) {
        SetErrorString(record, error.text);
        code = kFilterErrorString;
    } catch (int16_t raised) {
        code = raised;
    } catch (...) {
        code = -1;
    }
    if (result)
        *result = code;
}
