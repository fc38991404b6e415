// Draw items of a formatted document (an item or text piece on a screen line) and their list.
#pragma once

#include "richtext/model/support/deferred_shift.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class TDVFootnoteRefList;

class TDVDrawLineInfo
{
public:
    TDVDrawLineInfo() = default;
    virtual ~TDVDrawLineInfo() = default;
    // Stores the fields through the virtual SetData and SetSize.
    template <typename T = TDVDrawLineInfo>
    static std::unique_ptr<T> CreateEx(
        int ALeft, int ATop, int AWidth, int AHeight, int AItemNo, bool AFromNewLine)
    {
        auto info = std::make_unique<T>();
        info->SetData(ALeft, ATop, AItemNo, AFromNewLine);
        info->SetSize(AWidth, AHeight);
        return info;
    }

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int ItemNo = 0;
    int Offs = 0;
    int Length = 0;
    bool FromNewLine = false;
    // What the pass that laid the draw item out knew about the width of the document (set before
    // the draw item is added to its list, which keeps count): its place may change with the width
    // the text is laid out at; above 0 it starts a section of a paragraph whose words need a
    // document wider than the narrowest one, that wide.
    bool FollowsWidth = false;
    int SetsWidth = 0;

    // Classes without storage answer 0 and accept only 0 (anything else
    // raises EDocViewError).
    virtual int GetSpaceBefore() const { return 0; }
    virtual void SetSpaceBefore(int Value);
    virtual int GetExtraSpaceAbove() const { return 0; }
    virtual void SetExtraSpaceAbove(int Value);
    virtual int GetExtraSpaceBelow() const { return 0; }
    virtual void SetExtraSpaceBelow(int Value);
    virtual void SetData(int ALeft, int ATop, int AItemNo, bool AFromNewLine);
    virtual void SetSize(int AWidth, int AHeight);

    // Page splitting of multi-page draw items; the base cannot split.
    virtual bool InitSplit(const TDVScreenAndDevice& SaD);
    virtual bool CanSplitFirst(int Y, const TDVScreenAndDevice& SaD, bool FirstOnPage, bool PageHasFootnotes,
        bool FootnotesChangeHeight);
    virtual bool SplitAt(int Y, const TDVScreenAndDevice& SaD, bool FirstOnPage,
        TDVFootnoteRefList*& FootnoteDVDataList, int& MaxHeight, bool FootnotesChangeHeight);
};

// Justified pieces and list markers: keeps SpaceBefore.
class TDVJustifyDrawLineInfo : public TDVDrawLineInfo
{
public:
    int GetSpaceBefore() const override { return FSpaceBefore; }
    void SetSpaceBefore(int Value) override { FSpaceBefore = Value; }

private:
    int FSpaceBefore = 0;
};

// Percent or space-between line spacing: keeps ExtraSpaceBelow too.
class TDVSimpleLineHeightDrawLineInfo : public TDVJustifyDrawLineInfo
{
public:
    int GetExtraSpaceBelow() const override { return FExtraSpaceBelow; }
    void SetExtraSpaceBelow(int Value) override { FExtraSpaceBelow = Value; }

private:
    int FExtraSpaceBelow = 0;
};

// Minimum or exact line height: keeps ExtraSpaceAbove too.
class TDVComplexLineHeightDrawLineInfo : public TDVSimpleLineHeightDrawLineInfo
{
public:
    int GetExtraSpaceAbove() const override { return FExtraSpaceAbove; }
    void SetExtraSpaceAbove(int Value) override { FExtraSpaceAbove = Value; }

private:
    int FExtraSpaceAbove = 0;
};

// Owns its draw items. A range of slots can be marked for reuse while a
// part of the document is laid out again, so that new draw items overwrite
// old slots instead of shifting the tail of the list for every insertion.
//
// Moving every draw item below a changed part (ShiftTail) is deferred: the
// list keeps the move for its tail and applies it to a draw item when the
// item is asked for, so an edit costs what it changes, not what lies below it.
//
// Plain draw items (the lines of most paragraphs) are kept packed in 16 bytes
// once a pass has laid them out (Pack); the first Items call for one makes its
// object again, which then stays until the slot is freed, so a pointer it
// answers lives as long as before.
class TDVDrawLines
{
public:
    TDVDrawLines() = default;
    TDVDrawLines(const TDVDrawLines&) = delete;
    TDVDrawLines& operator=(const TDVDrawLines&) = delete;

    int Count() const { return int(FItems.size()); }
    // How many draw items follow the width (see TDVDrawLineInfo): in the list, among From..To.
    int FollowsWidthCount() const { return int(FFollowers.size()); }
    int FollowsWidthCount(int From, int To) const;
    // The draw items that follow the width outside From..To, in order (the list keeps them apart,
    // so that this costs what they are, not what the list is).
    std::vector<int> FollowersOutside(int From, int To) const;
    // The widest width a draw item outside From..To sets; 0 when none sets one.
    int WidestSetOutside(int From, int To) const;
    // Raises EListError outside 0 .. Count - 1; a marked slot answers null.
    TDVDrawLineInfo* Items(int Index) const
    {
        if (Index < 0 || Index >= Count()) [[unlikely]]
            ThrowIndexError(Index);
        if (FShift.Covers(Index)) [[unlikely]]
            FShift.Take(Index, Count(), Mover());
        return FItems[size_t(Index)].Object();
    }
    TDVDrawLineInfo* operator[](int Index) const { return Items(Index); }
    // Top and ItemNo of a draw item, without applying a deferred move to the
    // items before it (for searches that probe the whole list).
    int TopAt(int Index) const { return Peek(Index).Top() + FShift.PendingAt(Index).Top; }
    int ItemNoAt(int Index) const { return Peek(Index).ItemNo() + FShift.PendingAt(Index).ItemNo; }
    // Whether a draw item starts a line, without making a packed one's object again.
    bool FromNewLineAt(int Index) const { return Peek(Index).FromNewLine(); }
    int Add(std::unique_ptr<TDVDrawLineInfo> Item);
    void Clear();

    // Packs the plain draw items of From..To whose values fit (laid out by the pass that just
    // ended: no pointer to them is held).
    void Pack(int From, int To);
    // Makes room for Capacity draw items in all, so that adding up to them moves no slot.
    void Reserve(int Capacity) { FItems.reserve(size_t(std::max(Capacity, 0))); }
    // Gives back the room the list holds beyond its draw items when it is more than an eighth of
    // them (a pass that made room for the draw items it guessed keeps the little it guessed over).
    void ShrinkToFit()
    {
        if (FItems.capacity() - FItems.size() > FItems.size() / 8)
            FItems.shrink_to_fit();
    }

    // Moves the draw items from From to the end down by DTop and renumbers
    // their items by DItemNo.
    void ShiftTail(int From, int DTop, int DItemNo);

    // Frees the draw items of Index1..Index2 and keeps their slots.
    void MarkForDelete(int Index1, int Index2);
    // Fills the next marked slot while any are left, else a real insert.
    void Insert(int Index, std::unique_ptr<TDVDrawLineInfo> Item);
    // Frees a draw item; inside a marked range its slot joins the range.
    void Delete(int Index);
    // Removes the marked slots that were not reused.
    void DeleteMarked();

    int StartDeletedIndex() const { return FStartDeletedIndex; }
    int DeletedCount() const { return FDeletedCount; }

    // Text of a draw item, given its item's raw text and options.
    TDVRawByteString GetString(int Index, const TDVRawByteString& ItemText, TDVItemOptions Options) const;
    TDVRawByteString GetRightString(
        int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex) const;
    TDVRawByteString GetSubString(int Index, const TDVRawByteString& ItemText, TDVItemOptions Options,
        int startIndex, int length) const;

    // The same through an item list that answers Get(ItemNo) (raw text) and
    // GetObject(ItemNo)->ItemOptions.
    template <typename TItems> TDVRawByteString GetString(int Index, const TItems& items) const
    {
        const int no = Items(Index)->ItemNo;
        return GetString(Index, items.Get(no), items.GetObject(no)->ItemOptions);
    }
    template <typename TItems>
    TDVRawByteString GetRightString(int Index, const TItems& items, int startIndex) const
    {
        const int no = Items(Index)->ItemNo;
        return GetRightString(Index, items.Get(no), items.GetObject(no)->ItemOptions, startIndex);
    }
    template <typename TItems>
    TDVRawByteString GetSubString(int Index, const TItems& items, int startIndex, int length) const
    {
        const int no = Items(Index)->ItemNo;
        return GetSubString(Index, items.Get(no), items.GetObject(no)->ItemOptions, startIndex, length);
    }

private:
    // A draw item: its object (null in a marked slot), or a plain draw item packed.
    class TSlot
    {
    public:
        TSlot() = default;
        TSlot(TSlot&& Other) noexcept
            : FHead(Other.FHead), FItemNo(Other.FItemNo), FLeft(Other.FLeft), FWidth(Other.FWidth),
              FHeight(Other.FHeight)
        {
            Other.FHead.Object = nullptr;
            Other.FWidth = ObjectMark;
        }
        TSlot& operator=(TSlot&& Other) noexcept
        {
            if (this != &Other) {
                Reset(nullptr);
                FHead = Other.FHead;
                FItemNo = Other.FItemNo;
                FLeft = Other.FLeft;
                FWidth = Other.FWidth;
                FHeight = Other.FHeight;
                Other.FHead.Object = nullptr;
                Other.FWidth = ObjectMark;
            }
            return *this;
        }
        ~TSlot() { Reset(nullptr); }

        bool Packed() const { return FWidth != ObjectMark; }
        // The object, made from the packed values first when there is none.
        TDVDrawLineInfo* Object();
        void Reset(TDVDrawLineInfo* Object)
        {
            if (!Packed())
                delete FHead.Object;
            FHead.Object = Object;
            FWidth = ObjectMark;
        }
        // Packs the object when it is a plain draw item whose values fit.
        void Pack();
        // Null for a marked slot.
        bool Empty() const { return !Packed() && !FHead.Object; }
        int Top() const { return Packed() ? FHead.Line.Top : FHead.Object->Top; }
        int ItemNo() const { return Packed() ? FItemNo : FHead.Object->ItemNo; }
        int Offs() const { return Packed() ? FHead.Line.Offs : FHead.Object->Offs; }
        int Length() const { return Packed() ? FHead.Line.Length : FHead.Object->Length; }
        bool FromNewLine() const { return Packed() ? (FHeight & NewLineBit) != 0 : FHead.Object->FromNewLine; }
        bool FollowsWidth() const
        {
            return Packed() ? (FHeight & FollowsWidthBit) != 0 : FHead.Object && FHead.Object->FollowsWidth;
        }
        // A draw item that sets the width is never packed.
        int SetsWidth() const { return Packed() || !FHead.Object ? 0 : FHead.Object->SetsWidth; }
        // Moves the draw item down by DTop and renumbers its item by DItemNo.
        void Move(int DTop, int DItemNo);

    private:
        static constexpr std::uint16_t ObjectMark = 0xFFFF;
        static constexpr std::uint16_t NewLineBit = 0x8000;
        static constexpr std::uint16_t FollowsWidthBit = 0x4000;
        union {
            TDVDrawLineInfo* Object;
            struct
            {
                std::int32_t Top;
                std::uint16_t Offs;
                std::uint16_t Length;
            } Line;
        } FHead{nullptr};
        std::uint16_t FItemNo = 0;
        std::int16_t FLeft = 0;
        // ObjectMark while FHead holds the object.
        std::uint16_t FWidth = ObjectMark;
        // The height, NewLineBit for FromNewLine and FollowsWidthBit for FollowsWidth.
        std::uint16_t FHeight = 0;
    };
    // Counts the width the draw item of slot Index follows or sets in (Sign 1), or out (-1).
    void CountWidth(int Index, int Sign);
    // The followers from index From on stand Delta places further now.
    void MoveFollowers(int From, int Delta);

    [[noreturn]] static void ThrowIndexError(int Index);
    const TSlot& Peek(int Index) const
    {
        if (Index < 0 || Index >= Count() || FItems[size_t(Index)].Empty()) [[unlikely]]
            ThrowIndexError(Index);
        return FItems[size_t(Index)];
    }
    // A move of draw items: down by Top, their items renumbered by ItemNo.
    struct TMove
    {
        int Top = 0;
        int ItemNo = 0;
        TMove& operator+=(const TMove& Other)
        {
            Top += Other.Top;
            ItemNo += Other.ItemNo;
            return *this;
        }
    };
    struct TMover
    {
        const TDVDrawLines* List;
        void operator()(int Index, const TMove& Move) const
        {
            TSlot& slot = List->FItems[size_t(Index)];
            if (!slot.Empty())
                slot.Move(Move.Top, Move.ItemNo);
        }
    };
    TMover Mover() const { return {this}; }

    // Items hands out objects of packed slots, which changes the slots.
    mutable std::vector<TSlot> FItems;
    int FStartDeletedIndex = -1;
    int FDeletedCount = 0;
    // The indices of the draw items that follow the width, in order.
    std::vector<int> FFollowers;
    std::multiset<int> FSetWidths;
    // Between MarkForDelete and DeleteMarked; the next block of free slots a pass gets.
    static constexpr int FirstPassRoom = 16;
    bool FInPass = false;
    int FPassRoom = FirstPassRoom;
    mutable TDVDeferredShift<TMove> FShift;
};
