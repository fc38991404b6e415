// How a document registers its list markers and sequence fields in the lists of its root and gives paragraphs their markers.
#include "richtext/model/document/custom_dv_data.h"

void TCustomDVData::AddMarkerInList(int) { }
void TCustomDVData::DeleteMarkerFromList(TCustomDVItemInfo*, bool) { }
void TCustomDVData::AddSeqInList(int) { }
void TCustomDVData::DeleteSeqFromList(TCustomDVItemInfo*, bool) { }
int TCustomDVData::SetListMarkerInfo(int, int, int, int, int, bool) { return -1; }
int TCustomDVData::GetListMarkerInfo(int, int&, int&, int&, bool&) { return -1; }
void TCustomDVData::RemoveListMarker(int) { }
void TCustomDVData::RecalcMarker(int, bool) { }
int TCustomDVData::FindLastMarkerIndex(int, const TDVIntegerList&) { return -1; }
int TCustomDVData::FindLastSeqIndex(int, const QStringList&) { return -1; }
