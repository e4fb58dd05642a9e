/*
 * Wraps the two prompt functions as interchangeable callables that hold no state.
 */
#include "TextAsker.h"

#include "SStringDialog.h"

TextAsker PromptTextAsker() { return &GetStringFromUser; }

TextAsker FileNameTextAsker() { return &GetFileNameStringFromUser; }
