// The three style number maps a DVF read borrows from its root: every read (nested ones too) borrows the same maps, and they are freed when the outermost read hands them back.
#pragma once

#include "richtext/model/support/integer_list.h"

#include <memory>

class TDVStyleMappings
{
public:
    void Init(PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping, PDVIntegerList& PListStylesMapping)
    {
        ++FReads;
        PTextStylesMapping = &FText;
        PParaStylesMapping = &FPara;
        PListStylesMapping = &FList;
    }
    void Done()
    {
        if (FReads > 0)
            --FReads;
        if (FReads > 0)
            return;
        FText.reset();
        FPara.reset();
        FList.reset();
    }
    const TDVIntegerList* Text() const { return FText.get(); }
    const TDVIntegerList* Para() const { return FPara.get(); }
    const TDVIntegerList* List() const { return FList.get(); }

private:
    std::unique_ptr<TDVIntegerList> FText;
    std::unique_ptr<TDVIntegerList> FPara;
    std::unique_ptr<TDVIntegerList> FList;
    int FReads = 0;
};
