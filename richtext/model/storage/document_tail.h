// Moving the last items of a document to the end of another, as draining a whole document moves all of its items.
#pragma once

class TCustomDVData;

// Moves Victim's items from FirstItemNo on to the end of To: their list markers and sequence fields
// (those inside them too) are counted in their new place, and their checkpoints go with them.
// Raises EDocViewError when the two documents keep tags of different kinds.
void DVDrainTail(TCustomDVData& To, TCustomDVData& Victim, int FirstItemNo);
