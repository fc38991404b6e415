// The column layout of a list kept in the settings file: sort column and direction, and each column's
// width, display position and visibility.
#pragma once

#include <QString>

class TBaseLazyTree;

// Section N (the list's object name): "SortColumn" (-1 for none) and "SortDirection" (1
// descending); section N + "_Col" + i for every column index i: "Width", "Position" and
// "IsVisible". Answers whether the file was written.
bool SaveTreeLayout(TBaseLazyTree* tree, const QString& iniFileName);
// Applies the keys the file has; the tree is neither sorted nor reloaded. The stored positions
// are applied together when they order the columns without gaps or repeats, so that every saved
// order comes back; otherwise each column keeps its place. Answers true.
bool LoadTreeLayout(TBaseLazyTree* tree, const QString& iniFileName);
