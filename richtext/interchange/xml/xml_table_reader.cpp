// Reading a "table" element: its size checked against the limits of tables; tables themselves cannot be read yet.
#include "richtext/interchange/xml/xml_item_reader.h"

#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"

namespace {

// Tables larger than this are refused before anything is made.
constexpr long long MaxTableCells = 1000000;

[[noreturn]] void Refuse(const std::string& Message)
{
    throw EDocViewXMLError(Message);
}

} // namespace

void XMLReadTable(const TXMLTag& Element, TDVXMLReadContext&)
{
    int rows = 0;
    int cols = 0;
    XMLReadInt(Element, "rows", rows);
    XMLReadInt(Element, "cols", cols);
    if (rows == 0 || cols == 0)
        return;
    if (rows < 0 || cols < 0)
        Refuse("A table cannot have " + std::to_string(rows < 0 ? rows : cols) + " "
            + (rows < 0 ? "rows" : "columns") + " (attribute \"" + (rows < 0 ? "rows" : "cols")
            + "\" of element \"table\")");
    if (static_cast<long long>(rows) * cols > MaxTableCells)
        Refuse("A table of " + std::to_string(rows) + " x " + std::to_string(cols) + " cells is larger than "
            + std::to_string(MaxTableCells) + " cells (attributes \"rows\" and \"cols\" of element \"table\")");
    Refuse("Tables cannot be read yet (element \"table\")");
}
