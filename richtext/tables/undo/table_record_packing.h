// Packed forms of the small table undo records (spans, split sizes, row alignment, inserted rows and empty cells) in the editor's packed undo log.
#pragma once

// Registers them with the packed undo log (once; later calls do nothing).
void DVRegisterTableUndoPacking();
