// The base of the edit document's collaborators: each one registers with the document and forgets its layout-bound state with it.
#pragma once

class TDVEditDVData;

class TDVEditPart
{
public:
    explicit TDVEditPart(TDVEditDVData& Data);
    virtual ~TDVEditPart();
    TDVEditPart(const TDVEditPart&) = delete;
    TDVEditPart& operator=(const TDVEditPart&) = delete;

    TDVEditDVData& Data() const { return FData; }
    // Run by the document's ClearTemporal (before every full reformat) and Clear.
    virtual void ClearTemporal() { }
    virtual void Clear() { }

private:
    TDVEditDVData& FData;
};
