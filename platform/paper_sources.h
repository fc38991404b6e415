// The paper sources of the printer a device prints to, read from the print system again whenever the device prints to another printer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A paper source: the key a job asks for it by, and the name shown.
struct TPaperSource
{
    QByteArray Key;
    QString Name;
};

// What a printer offers: its sources and the key of the one it feeds from by default.
struct TPrinterSources
{
    QList<TPaperSource> Sources;
    QByteArray DefaultKey;
};

// Asks the print system for the sources of a print queue, by its name (empty: a PDF file).
using TPaperSourceReader = std::function<TPrinterSources(const QString& Printer)>;

class TPaperSources
{
public:
    explicit TPaperSources(TPaperSourceReader Reader);

    // Makes these the sources of Printer (a queue's name; empty: a PDF file): read, with the
    // printer's default chosen, when they were read for another printer or not yet at all.
    void Follow(const QString& Printer);
    QStringList Names() const;
    // The source chosen: -1 when none is offered.
    int Chosen() const { return FChosen; }
    // Chooses a source offered; answers whether Index is one.
    bool Choose(int Index);
    // The key of the source chosen (empty when none).
    QByteArray ChosenKey() const;

private:
    TPaperSourceReader FReader;
    bool FRead = false;
    // The printer the sources were read for.
    QString FPrinter;
    QList<TPaperSource> FSources;
    int FChosen = -1;
};
