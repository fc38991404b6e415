/*
 * Rejects raw UTF-16 data that ends in half a unit.
 */
#include "richtext/model/support/doc_view_error.h"

void DVCheckEvenLength(long long ByteCount)
{
    if (ByteCount % 2 != 0)
        throw EDocViewError(DVErrUnicodeOperation);
}
