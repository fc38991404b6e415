/*
 * Writes a list's sort and column layout to an ini file and reads it back. Both ways build the
 * section names from the tree's object name and the column index, so each tree needs a name of its
 * own within the file, and renaming it or renumbering its columns cuts it off from what was saved.
 * Widths and visibility go to the columns one at a time, positions as one set.
 */
#include "app/windows/lists/tree_layout.h"

#include "platform/ini_file.h"
#include "treegrid/base_lazy_tree.h"

#include <vector>

namespace {

// Column 2 of Users_Grid gives Users_Grid_Col2.
QString ColumnSection(const QString& name, int index)
{
    return name + QStringLiteral("_Col") + QString::number(index);
}

} // namespace

bool SaveTreeLayout(TBaseLazyTree* tree, const QString& iniFileName)
{
    const QString name = tree->objectName();
    TLTHeader* header = tree->Header();
    TIniFile ini(iniFileName);
    ini.BeginUpdate();
    ini.WriteInteger(name, QStringLiteral("SortColumn"), header->SortColumn());
    ini.WriteInteger(name, QStringLiteral("SortDirection"), header->SortDirection() == sdDescending ? 1 : 0);
    for (int i = 0; i < header->ColumnCount(); ++i) {
        // i is the column index, not the place on screen, which is saved separately as Position.
        const TLazyTreeColumn* column = header->Columns().Items(i);
        const QString section = ColumnSection(name, i);
        ini.WriteInteger(section, QStringLiteral("Width"), column->Width());
        ini.WriteInteger(section, QStringLiteral("Position"), static_cast<int>(column->Position()));
        ini.WriteBool(section, QStringLiteral("IsVisible"), column->Options().Contains(coVisible));
    }
    return ini.EndUpdate();
}

bool LoadTreeLayout(TBaseLazyTree* tree, const QString& iniFileName)
{
    const QString name = tree->objectName();
    TLTHeader* header = tree->Header();
    const TIniFile ini(iniFileName);
    // A missing key leaves the tree's current value in place.
    if (ini.ValueExists(name, QStringLiteral("SortColumn")))
        header->SetSortColumn(ini.ReadInteger(name, QStringLiteral("SortColumn"), header->SortColumn()));
    if (ini.ValueExists(name, QStringLiteral("SortDirection")))
        header->SetSortDirection(ini.ReadInteger(name, QStringLiteral("SortDirection"), 0) != 0 ? sdDescending
                                                                                               : sdAscending);
    TLazyTreeColumns& columns = header->Columns();
    const int count = header->ColumnCount();
    // Setting positions one by one moves the other columns each time, so a saved order is
    // applied as a whole.
    std::vector<TColumnPosition> positions(static_cast<std::size_t>(count));
    // One column without a usable position drops the whole set: with 2, 0 and nothing stored for
    // three columns, the default of -1 clears the flag and no column is moved, while the widths
    // and visibility still apply.
    bool havePositions = count > 0;
    for (int i = 0; i < count; ++i) {
        TLazyTreeColumn* column = columns.Items(i);
        const QString section = ColumnSection(name, i);
        if (ini.ValueExists(section, QStringLiteral("Width")))
            column->SetWidth(ini.ReadInteger(section, QStringLiteral("Width"), column->Width()));
        if (ini.ValueExists(section, QStringLiteral("IsVisible"))) {
            const bool visible = ini.ReadBool(section, QStringLiteral("IsVisible"), true);
            column->SetOptions(visible ? column->Options() + coVisible : column->Options() - coVisible);
        }
        const int position = ini.ReadInteger(section, QStringLiteral("Position"), -1);
        if (position < 0)
            havePositions = false;
        else
            positions[static_cast<std::size_t>(i)] = static_cast<TColumnPosition>(position);
    }
    if (havePositions)
        columns.SetPositions(positions);
    return true;
}
