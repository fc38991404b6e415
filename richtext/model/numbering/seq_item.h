// Sequence fields: labels showing a number counted over every field of the same sequence name, and the document-order list that counts them.
#pragma once

#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/numbering/ordered_item_list.h"
#include "richtext/model/styles/style_types.h"

#include <QSet>

inline constexpr int dvsSequence = -202;
inline constexpr int DVSeqTypeCount = 5;

class TDVSeqList;

class TDVSeqItemInfo : public TDVLabelItemInfo
{
public:
    explicit TDVSeqItemInfo(TCustomDVData* DVData);
    // An empty name stands for the sequence "tdocview".
    TDVSeqItemInfo(TCustomDVData* DVData, const QString& ASeqName, TDVSeqType ANumberType, int ATextStyleNo,
        int AStartFrom, bool AReset);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVSeqItemInfo>(DVData);
    }

    // The last position found in the sequence list (-1: none).
    int FCachedIndexInList = -1;
    // Where the item was last found in a document.
    TDVItemPlace FCachedPlace;
    int Counter = 0;
    // Numbering of this sequence restarts here at StartFrom.
    int StartFrom = 1;
    bool Reset = false;
    // The sequence; names are compared without regard to case.
    QString SeqName;
    // When not empty, the number text is put into it ("%s").
    QString FormatString;

    // The number form (notes answer the style sheet's and ignore writes).
    virtual TDVSeqType ReadNumberType() const { return FNumberType; }
    virtual void WriteNumberType(TDVSeqType Value) { FNumberType = Value; }
    int GetIndexInList(const TDVSeqList* List);
    // The text of a counter value in this field's number form and format.
    QString GetDisplayString(int ACounter) const;
    // Counter's text into Text (the measure is renewed).
    void UpdateDisplayString();

    void Assign(const TCustomDVItemInfo& Source) override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;

private:
    TDVSeqType FNumberType = dvseqDecimal;
};

class TDVSeqList : public TDVOrderedItemList<TDVSeqItemInfo>, public IDVPendingCounting
{
public:
    TDVSeqList() = default;
    ~TDVSeqList() override;

    // Recounts, from position StartFrom on, the fields of the sequence of the field there and
    // renews their texts; other sequences are not touched.
    void RecalcCounters(int StartFrom, const TDVStyle* DVStyle);
    // The same for the fields of every sequence in Names (lower case), in one pass over the list.
    void RecalcCountersOf(int StartFrom, const QSet<QString>& Names);
    void RecalcDisplayStrings(const TDVStyle* DVStyle);
    // Inside a TDVNumberingBatch: the fields of sequence Name (lower case) are to be recounted from
    // StartFrom on when the batch ends, together with the others noted.
    void PutOffCounting(int StartFrom, const QString& Name);
    void CountPending() override;

protected:
    void Changing(int Index) override;

private:
    // Counting put off by a batch: from where, which sequences.
    int FPendingFrom = -1;
    QSet<QString> FPendingNames;
};
