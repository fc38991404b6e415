// What a read sets aside: the content of a document while a stream that is to replace it is read, so that a stream that does not read loses nothing, and the warnings of a read while the document of one of its items is read.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/doc_parameters.h"

#include <QStringList>

#include <memory>
#include <optional>

class TCustomDVInfos;

// What a document holds when a stream is to replace it: its items with their checkpoints, its
// document properties and page parameters, and (with KeepStyles) the style collections a read may
// replace. Taken out of the document on construction, which leaves it as Clear would; put back by
// Restore when the stream does not read, freed otherwise.
class TDVFKeptContent
{
public:
    TDVFKeptContent(TCustomDVData& Doc, bool KeepStyles);
    ~TDVFKeptContent();
    TDVFKeptContent(const TDVFKeptContent&) = delete;
    TDVFKeptContent& operator=(const TDVFKeptContent&) = delete;
    // Frees what a failed read left in the document and puts the old content back.
    void Restore();

private:
    // Takes the document's items out of its marker and sequence lists, or puts them in again.
    void Unregister();
    void Register();

    TCustomDVData& FDoc;
    // False for a document whose item list is another's: it is cleared, and nothing comes back.
    bool FKept = false;
    std::unique_ptr<TDVItemList> FItems;
    TDVCPInfo* FFirstCP = nullptr;
    TDVCPInfo* FLastCP = nullptr;
    std::unique_ptr<TDVCPInfo> FNotAddedCP;
    int FCPCount = 0;
    TDVStates FParaAborts;
    int FFirstParaListNo = -1;
    int FFirstParaLevel = -1;
    QStringList FProperties;
    std::optional<TDVDocParameters> FParameters;
    std::unique_ptr<TCustomDVInfos> FStyles[3];
};

// The DVF warnings of a read while it reads the document of one of its items (a cell's, a note's):
// that read starts them afresh, and when it ends they hold what both reported.
class TDVFKeptWarnings
{
public:
    explicit TDVFKeptWarnings(TCustomDVData* Doc) : FDoc(Doc), FWarnings(Doc ? Doc->GetDVFWarnings() : TDVFWarnings()) { }
    ~TDVFKeptWarnings()
    {
        if (FDoc)
            FDoc->SetDVFWarnings(FWarnings + FDoc->GetDVFWarnings());
    }
    TDVFKeptWarnings(const TDVFKeptWarnings&) = delete;
    TDVFKeptWarnings& operator=(const TDVFKeptWarnings&) = delete;

private:
    TCustomDVData* FDoc;
    TDVFWarnings FWarnings;
};
