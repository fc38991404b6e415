// Making the caret's collaborator and what it forgets with the layout.
#include "richtext/edit/caret/edit_caret.h"

#include "richtext/edit/edit_dv_data_impl.h"

TDVEditCaret::TDVEditCaret(TDVEditDVData& Data) : TDVEditPart(Data), Display(Data) { }

void TDVEditCaret::ClearTemporal()
{
    Display.Hide();
    Display.DeactivateCustomCaret();
    Display.ClearCustomCaret();
}

TDVEditCaret& DVEditCaret(const TDVEditDVData& Data)
{
    std::shared_ptr<TDVEditCaret>& caret = Data.Impl().Caret;
    if (!caret)
        caret = std::make_shared<TDVEditCaret>(const_cast<TDVEditDVData&>(Data));
    return *caret;
}
