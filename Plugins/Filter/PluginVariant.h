#pragma once

// What tells the three filter plug-ins apart; each shared object is built
// with its own DORVEX_PLUGIN_VARIANT.
struct PLUGIN_VARIANT {
    const char* szModeArgument; // the application's plug-in mode option
    const char* szFilePrefix;   // start of the exchange file's name
    bool bPsdHandOver;          // three-plane results come back as a PSD document
};

enum { PLUGIN_INOUT = 0, PLUGIN_CHROMA = 1, PLUGIN_EDIT = 2 };

inline constexpr PLUGIN_VARIANT kPluginVariants[] = {
    {"-i2", "plugin.result.", true},  // DORVEXInout: inside/outside extraction
    {"-i1", "plugin.return.", true},  // DORVEXChroma: chroma-key extraction
    {"-i0", "plugin.result.", false}, // DORVEXEdit: editing
};
