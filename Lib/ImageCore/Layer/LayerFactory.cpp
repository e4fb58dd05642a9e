/*
 * Creates a fresh layer object for a stored class id; a failed allocation also ends in an empty
 * pointer.
 */
#include "LayerFactory.h"

#include <new>

#include "TextLayer.h"

wxSharedPtr<COVLayer> CreateLayerByClassID(unsigned classID)
{
    switch (classID) {
    case LAYER_CLASS_IMAGE:
        return wxSharedPtr<COVLayer>(new (std::nothrow) COVLayer);
    case LAYER_CLASS_TEXT:
        return wxSharedPtr<COVLayer>(new (std::nothrow) CTextLayer);
    default:
        return wxSharedPtr<COVLayer>();
    }
}
