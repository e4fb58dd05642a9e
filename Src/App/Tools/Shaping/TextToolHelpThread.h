#pragma once
#include <wx/thread.h>

class CTextTool;

// Lists the installed fonts for the text tool's font menu once, at start-up,
// so that the menu is ready when first opened. Joinable: the text tool
// waits for it and deletes it.
class CTextToolHelpThread : public wxThread {
public:
    explicit CTextToolHelpThread(CTextTool* tool);

protected:
    ExitCode Entry() override;

private:
    CTextTool* m_pTextTool;
};
