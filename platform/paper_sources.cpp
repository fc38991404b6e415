/*
 * Keeps one printer's sources and a chosen index, which is -1 exactly when the list is empty;
 * Follow fills both.
 */
#include "platform/paper_sources.h"

#include <utility>

TPaperSources::TPaperSources(TPaperSourceReader Reader)
    : FReader(std::move(Reader))
{
}

void TPaperSources::Follow(const QString& Printer)
{
    // FRead tells a first call for the empty name from a repeated one, as FPrinter starts out
    // empty too.
    if (FRead && Printer == FPrinter)
        return;
    FRead = true;
    FPrinter = Printer;
    const TPrinterSources read = FReader(Printer);
    FSources = read.Sources;
    // The first source stays chosen when no key equals the default.
    FChosen = FSources.isEmpty() ? -1 : 0;
    for (int i = 0; i < FSources.size(); ++i)
        if (FSources[i].Key == read.DefaultKey) {
            FChosen = i;
            break;
        }
}

QStringList TPaperSources::Names() const
{
    QStringList names;
    for (const TPaperSource& source : FSources)
        names << source.Name;
    return names;
}

bool TPaperSources::Choose(int Index)
{
    if (Index < 0 || Index >= FSources.size())
        return false;
    FChosen = Index;
    return true;
}

QByteArray TPaperSources::ChosenKey() const
{
    return FChosen < 0 ? QByteArray() : FSources[FChosen].Key;
}
