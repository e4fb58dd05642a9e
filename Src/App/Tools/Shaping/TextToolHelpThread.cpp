/*
 * Runs the tool's font enumeration on a joinable thread, ending early once deletion is requested.
 */
#include "TextToolHelpThread.h"

#include "TextTool.h"

CTextToolHelpThread::CTextToolHelpThread(CTextTool* tool) : wxThread(wxTHREAD_JOINABLE), m_pTextTool(tool) {}

wxThread::ExitCode CTextToolHelpThread::Entry()
{
    m_pTextTool->EnumerateFonts([this] { return TestDestroy(); });
    return nullptr;
}
