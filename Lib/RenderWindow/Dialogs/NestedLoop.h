#pragma once
#include <functional>

// The nested event loop of modal sprites (dialogs, the about box): dispatches
// pending events, or in idle time the queued ones (posted sprite messages,
// calls deferred to the GUI thread), one step every 10 ms, until done()
// answers true. GUI thread only.
void RunNestedLoop(const std::function<bool()>& done);
