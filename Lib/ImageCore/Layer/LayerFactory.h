#pragma once
#include <wx/sharedptr.h>

#include "OVLayer.h"

// The layer for a stored class id: 0 an image layer, 1 a text layer; an
// empty pointer for any other id, which the document stream takes for a
// damaged file.
wxSharedPtr<COVLayer> CreateLayerByClassID(unsigned classID);
