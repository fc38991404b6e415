// The laid-out side of a document that the table's mouse and rule input works on.
#pragma once

#include "richtext/view/format/formatted_data.h"

// Document as a laid-out document; none when it is only a model.
inline TCustomDVFormattedData* FormattedDocument(TCustomDVData* Document)
{
    return dynamic_cast<TCustomDVFormattedData*>(Document);
}
