#include "format_fixture.h"

namespace {

// A document whose owner wants checkpoint-visible events of a given kind and records them.
class TCheckpointDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    TCPEventKind Kind = cpeNone;
    bool Assigned = true;
    std::vector<TCheckpointData> Raised;
    bool IsAssignedCheckpointVisible() const override { return Assigned; }
    TCPEventKind GetCPEventKind() const override { return Kind; }
    void DoCheckpointVisible(TCheckpointData CheckpointData) override { Raised.push_back(CheckpointData); }
};

class CheckpointEventsTest : public FormatTest
{
protected:
    // Thirty one-line paragraphs 10 pixels apart from y 5; checkpoints on paragraphs 0, 10 and 20
    // (and one silent one on 15), and one at the end when AtEnd.
    void Build(bool AtEnd)
    {
        for (int i = 0; i < 30; ++i) {
            if (i % 10 == 0 || i == 15)
                Doc.AddNamedCheckpointExTag(QString::number(i), i != 15, 0);
            Doc.AddNL(QStringLiteral("line"), 0, 0);
        }
        if (AtEnd)
            Doc.AddNamedCheckpointExTag(QStringLiteral("end"), true, 0);
        Doc.AreaHeight = 50;
        Format(Doc);
        cp0 = Doc.GetItemCheckpoint(0);
        cp10 = Doc.GetItemCheckpoint(10);
        cp20 = Doc.GetItemCheckpoint(20);
    }
    // Scrolls to each offset in turn and answers the events raised.
    std::vector<TCheckpointData> ScrollThrough(std::initializer_list<int> Offsets)
    {
        Doc.Raised.clear();
        for (int y : Offsets) {
            Doc.VOffs = y;
            Doc.AfterVScroll();
        }
        return Doc.Raised;
    }

    TCheckpointDocument Doc{&Sheet};
    TCheckpointData cp0 = nullptr, cp10 = nullptr, cp20 = nullptr;
};

} // namespace

TEST_F(CheckpointEventsTest, SectionStartsAreToldOncePerSectionChange)
{
    Build(false);
    Doc.Kind = cpeAsSectionStart;
    // The view is 50 pixels high; paragraph k starts at 5 + 10k.
    EXPECT_EQ(ScrollThrough({0, 10, 40, 50}), (std::vector<TCheckpointData>{cp0}));
    EXPECT_EQ(ScrollThrough({100, 110, 140}), (std::vector<TCheckpointData>{cp10}));
    // Past the last checkpoint: its section goes on to the end.
    EXPECT_EQ(ScrollThrough({250, 260, 0}), (std::vector<TCheckpointData>{cp20, cp0}));
    EXPECT_EQ(Doc.LastRaisedCP(), cp0);
}

TEST_F(CheckpointEventsTest, WhenVisibleRaisesInsideTheViewAndClearsOtherwise)
{
    Build(true);
    Doc.Kind = cpeWhenVisible;
    EXPECT_EQ(ScrollThrough({0, 2, 30, 100, 101}), (std::vector<TCheckpointData>{cp0, nullptr, cp10}));
    // At the end the end-of-document checkpoint shows, once.
    EXPECT_EQ(ScrollThrough({270, 271}), (std::vector<TCheckpointData>{Doc.NotAddedCP.get()}));
    EXPECT_EQ(ScrollThrough({240}), (std::vector<TCheckpointData>{nullptr}));
}

TEST_F(CheckpointEventsTest, NothingIsRaisedWithoutAHandlerOrAKind)
{
    Build(false);
    Doc.Kind = cpeAsSectionStart;
    Doc.Assigned = false;
    EXPECT_TRUE(ScrollThrough({0, 100}).empty());
    Doc.Assigned = true;
    Doc.Kind = cpeNone;
    EXPECT_TRUE(ScrollThrough({0, 100}).empty());
    // A fresh layout forgets the checkpoint told last.
    Doc.Kind = cpeAsSectionStart;
    ScrollThrough({0});
    Format(Doc);
    EXPECT_EQ(Doc.LastRaisedCP(), nullptr);
    EXPECT_EQ(ScrollThrough({0}), (std::vector<TCheckpointData>{cp0}));
}
