// Checks a conclusion against the document XML vocabulary that the conclusion viewer's reader understands.
#pragma once

#include <QString>
#include <QStringList>

// The faults of a whole conclusion, empty when there are none: the UTF-8
// declaration, the root "dvxml" and its sections, element and attribute names
// with the forms of their values, style numbers within the style section,
// complete tables, pictures with a source, and the reader's own limits
// (double-quoted attributes only, no "&quot;" in element text, no CDATA).
QStringList DocumentXmlFaults(const QString& Text);
