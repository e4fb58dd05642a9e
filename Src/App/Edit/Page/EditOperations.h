#pragma once
#include <functional>

#include "Pixel.h"

class CAlgorithm;
class CChannel8;
class CQuorinImage8;
class CQuorinImage16;
class CSEditPage;

// The pictures the edit page exchanges with the system clipboard; tests
// hand the page one of their own so that no display is needed.
class IPictureClipboard {
public:
    virtual ~IPictureClipboard() = default;
    virtual bool CopyBitmap(const CQuorinImage8* picture) = 0;
    // The first file named on the clipboard as a picture, else its bitmap;
    // false when it holds neither.
    virtual bool GetBitmap(CQuorinImage8* picture) = 0;
    // Whether it holds a picture or else a list of files.
    virtual bool HasPicture() = 0;
};

// The system clipboard behind the interface.
IPictureClipboard& SystemPictureClipboard();

// Fills a 16-bit image from the clipboard's picture; false when the
// clipboard holds none or it cannot be converted.
bool PasteToImage(CQuorinImage16* image, IPictureClipboard& clipboard = SystemPictureClipboard());

// The edit page's commands that change its document without an effect
// dialog: quarter turns and flips, automatic levels, contrast and white
// balance, the fixed sharpen, texture sharpen, edge shrink and blur, the
// selection operations, the smart erase and the deletion of the selected
// pixels, copy and paste. Each change of pixels or layers
// records one history step; a selection change records none but keeps the
// selection it replaces as the saved selection "Lastarea". A failed
// algorithm leaves the document as it was and records nothing.
class CEditOperations {
public:
    // Asks for a line of text (a number here); false when cancelled.
    using Prompt = std::function<bool(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label)>;
    // Runs an algorithm on the current layer's image under a progress box,
    // the result limited to the document's selection; false when it failed
    // or was cancelled, the image then as it was.
    using Runner = std::function<bool(CAlgorithm* algorithm, void* params, const wchar_t* title)>;
    // Given the current colour, answers the chosen one, or one with alpha 0
    // when the user cancelled.
    using ColourChooser = std::function<CPixel16(CPixel16 colour)>;

    // The longest answer to the radius questions.
    static constexpr int kAnswerLength = 4;
    static constexpr int kMaxFeather = 256;
    static constexpr int kMaxGrow = 32;
    // Step ids of the automatable steps.
    static constexpr unsigned short kStepSharpen = 25;
    static constexpr unsigned short kStepEdgeShrink = 26;
    static constexpr unsigned short kStepBlur = 27;
    // The stored sharpen record: the 40-byte record and its packed curve.
    static constexpr int kSharpenRecord = 304;

    explicit CEditOperations(CSEditPage& page);

    // Carries out the operation of a command id; false for ids that are
    // not among its commands.
    bool Run(unsigned id);

    void OnRotate(int id);
    void OnAutoLevel(unsigned short id);
    void OnAutoWB();
    void OnSharpen();
    void OnSharpenTexture();
    void OnEdgeShrink();
    void OnBlur();
    void OnSelOP(int id);
    void OnFeather();
    void OnSelExpand();
    void OnSelShrink();
    void OnSelEdge();
    // With a selection the smart erase of the selected area, without one a
    // message that asks for one.
    void OnSmartErase();
    // Fills the masked area (document-sized; the document's selection, for
    // instance) of the current layer from its surroundings under a progress
    // box, records one layer step and drops the selection. True without a
    // mask; false, with a message, when the fill failed (the layer then as
    // it was). The mask itself is left as it is.
    bool SmartErase(const CChannel8* mask);
    // Clears the selected pixels of the current layer: an upper layer loses
    // their alpha in proportion to the selection; the background is painted
    // with a colour the user picks (the last one offered first). One layer
    // step; nothing without a selection or a layer, or when no colour is
    // picked.
    void OnDeleteSelected();
    void Copy();
    void Paste();
    // Whether the clipboard offers something to paste.
    bool CanPaste() const { return m_pClipboard && m_pClipboard->HasPicture(); }

    // The typed radius: a decimal integer from the start of the text (what
    // follows the digits is ignored, text without digits is 0); long digit
    // runs stop at the largest int instead of overflowing.
    static int ParseNumber(const wchar_t* text);

    void SetPrompt(Prompt prompt) { m_prompt = std::move(prompt); }
    void SetRunner(Runner runner) { m_runner = std::move(runner); }
    void SetClipboard(IPictureClipboard* clipboard) { m_pClipboard = clipboard; }
    void SetColourChooser(ColourChooser choose) { m_choose = std::move(choose); }

private:
    // The three selection commands that ask for a radius of 1 to 32.
    enum class GROW { kExpand, kShrink, kEdge };
    void Grow(GROW how);
    // Asks for a radius; 0 when cancelled or not positive.
    int AskRadius(const wchar_t* titleKey, const wchar_t* labelKey);
    // Keeps the selection as "Lastarea" and puts the result in its place (an
    // empty result leaves no selection); marks the document changed.
    void ReplaceSelection(CChannel8& result);
    // A fixed filter through the runner and its history step.
    void RunFixed(CAlgorithm& algorithm, void* params, const wchar_t* captionKey, unsigned short stepId,
                  const unsigned char* record, int length);
    // The current layer's image becomes the result and one automatable
    // layer step is recorded.
    void KeepLayerResult(const CQuorinImage16& result, const wchar_t* caption, unsigned short stepId,
                         const unsigned char* record, int length);
    void Sharpen(bool texture);

    CSEditPage& m_page;
    Prompt m_prompt;
    Runner m_runner;
    ColourChooser m_choose;
    IPictureClipboard* m_pClipboard;
};
