// Side by side in one process: the tree grid against a minimal custom table model (rows in a vector)
// and the standard item model, both shown by a tree view, on 1,000,000 rows of 6 columns (another
// count as the first argument) and on a tenth of them. Each step prints the three times and the tree's
// ratio to each model. Then the string tree against the two views as a shown grid: texts, a sort,
// scrolling to the end, one 800 x 600 frame and clearing; inserts before the first of 10,000 and
// 100,000 siblings; the goals; then the tree's own bulk operations. The variants take turns in every
// round, and each step's best round counts. Run with QT_QPA_PLATFORM=offscreen.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QString>
#include <QScrollBar>
#include <QTreeView>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <random>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kColumns = 6;
constexpr int kRowHeight = 18;
constexpr int kLookups = 10000;
// The smaller size every step is also measured at, and the sibling count of the inserts at the top.
constexpr int kSmallRows = 100000;

// One row: the six column values every variant holds.
struct TRow
{
    int Id = 0;
    int Number = 0;
    double Value = 0;
    QString Name;
    QDate Date;
    bool Flag = false;
};

TRow MakeRow(int i)
{
    TRow row;
    row.Id = i;
    row.Number = static_cast<int>((static_cast<std::uint64_t>(i) * 7919u) % 1000003u);
    row.Value = i * 0.5;
    row.Name = QString::number(i);
    row.Date = QDate(2000, 1, 1).addDays(i % 9000);
    row.Flag = i % 3 == 0;
    return row;
}

QVariant CellOf(const TRow& row, int column)
{
    switch (column) {
    case 0: return row.Id;
    case 1: return row.Number;
    case 2: return row.Value;
    case 3: return row.Name;
    case 4: return row.Date;
    default: return row.Flag;
    }
}

double Milliseconds(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory of the process now; freed memory is given back first, so that a variant's growth
// is not hidden by pages an earlier variant left behind.
double ResidentMegabytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The minimal custom model: rows in a vector, sorted by permuting the vector.
class TVectorModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FRows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return CellOf(FRows[static_cast<std::size_t>(index.row())], index.column());
    }
    void sort(int column, Qt::SortOrder order) override
    {
        emit layoutAboutToBeChanged();
        std::stable_sort(FRows.begin(), FRows.end(), [&](const TRow& a, const TRow& b) {
            const int left = column == 1 ? a.Number : a.Id;
            const int right = column == 1 ? b.Number : b.Id;
            return order == Qt::AscendingOrder ? left < right : left > right;
        });
        emit layoutChanged();
    }
    void InsertAtTop(TRow row)
    {
        beginInsertRows(QModelIndex(), 0, 0);
        FRows.insert(FRows.begin(), std::move(row));
        endInsertRows();
    }
    void Populate(int rows)
    {
        beginResetModel();
        FRows.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            FRows.push_back(MakeRow(i));
        endResetModel();
    }

private:
    std::vector<TRow> FRows;
};

// One column of results: the time of each step and the peak memory of the variant.
struct TFigures
{
    double Populate = 0;
    double Sort = 0;
    double Lookups = 0;
    double Teardown = 0;
    double PeakMemory = 0;
};

// Row-at-offset lookups through a tree view over a model, scrolled to the offsets by pixels.
double ViewLookups(QAbstractItemModel* model, int rows, QModelIndex& last)
{
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(800, 600);
    view.setModel(model);
    view.indexAt(QPoint(1, 1));   // the view lays out its rows once
    std::mt19937 random(7);
    const int rowHeight = std::max(1, view.sizeHintForRow(0));
    const int height = rows * rowHeight;
    double total = 0;
    for (int batch = 0; batch < kLookups / 100; ++batch) {
        view.verticalScrollBar()->setValue(static_cast<int>(random() % static_cast<unsigned>(height)));
        total += Milliseconds([&] {
            for (int i = 0; i < 100; ++i)
                last = view.indexAt(QPoint(10, static_cast<int>(random() % 500u)));
        });
    }
    view.setModel(nullptr);
    return total;
}

TFigures RunTree(int rows)
{
    TFigures f;
    const double base = ResidentMegabytes();
    auto tree = std::make_unique<TBaseLazyTree>();
    tree->SetNodeDataSize(sizeof(TRow));
    tree->OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        new (t->GetNodeData(node)) TRow(MakeRow(static_cast<int>(node->Index)));
    };
    tree->OnFreeNode = [](TBaseLazyTree* t, PLazyNode node) { t->GetNodeData<TRow>(node)->~TRow(); };
    tree->OnCompareNodes = [](TBaseLazyTree* t, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        const int left = t->GetNodeData<TRow>(a)->Number;
        const int right = t->GetNodeData<TRow>(b)->Number;
        result = left < right ? -1 : left > right ? 1 : 0;
    };
    f.Populate = Milliseconds([&] {
        tree->BeginUpdate();
        tree->SetRootNodeCount(static_cast<std::uint32_t>(rows));
        for (PLazyNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {}
        tree->EndUpdate();
    });
    f.PeakMemory = ResidentMegabytes() - base;
    f.Sort = Milliseconds([&] { tree->Sort(nullptr, 1, sdAscending, false); });
    while (!tree->TreeStates().Contains(tsUseCache))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    f.PeakMemory = std::max(f.PeakMemory, ResidentMegabytes() - base);
    std::mt19937 random(7);
    const unsigned height = static_cast<unsigned>(rows) * kRowHeight;
    PLazyNode last = nullptr;
    for (int batch = 0; batch < kLookups / 100; ++batch) {
        const int scrolled = static_cast<int>(random() % height);
        f.Lookups += Milliseconds([&] {
            for (int i = 0; i < 100; ++i) {
                int top = 0;
                last = tree->GetNodeAt(10, scrolled + static_cast<int>(random() % 500u), false, top);
            }
        });
    }
    if (!last)
        std::printf("(a lookup found no row)\n");
    f.Teardown = Milliseconds([&] { tree.reset(); });
    return f;
}

TFigures RunVectorModel(int rows)
{
    TFigures f;
    const double base = ResidentMegabytes();
    auto model = std::make_unique<TVectorModel>();
    f.Populate = Milliseconds([&] { model->Populate(rows); });
    f.PeakMemory = ResidentMegabytes() - base;
    f.Sort = Milliseconds([&] { model->sort(1, Qt::AscendingOrder); });
    QModelIndex last;
    f.Lookups = ViewLookups(model.get(), rows, last);
    f.Teardown = Milliseconds([&] { model.reset(); });
    return f;
}

// The standard model filled and sorted like the others.
std::unique_ptr<QStandardItemModel> StandardModel(int rows, double* populate, double* sort)
{
    auto model = std::make_unique<QStandardItemModel>(0, kColumns);
    const double filled = Milliseconds([&] {
        model->setRowCount(rows);
        for (int i = 0; i < rows; ++i) {
            const TRow row = MakeRow(i);
            for (int column = 0; column < kColumns; ++column) {
                auto* item = new QStandardItem;
                item->setData(CellOf(row, column), Qt::DisplayRole);
                model->setItem(i, column, item);
            }
        }
    });
    const double sorted = Milliseconds([&] { model->sort(1, Qt::AscendingOrder); });
    if (populate)
        *populate = filled;
    if (sort)
        *sort = sorted;
    return model;
}

// Rows above which the standard model's teardown is timed on a model of this size instead: its items
// go one by one in time quadratic in the rows (about 100 s for 100,000 rows here).
constexpr int kStandardTeardownRows = 20000;

TFigures RunStandardModel(int rows)
{
    TFigures f;
    const double base = ResidentMegabytes();
    auto model = StandardModel(rows, &f.Populate, &f.Sort);
    f.PeakMemory = ResidentMegabytes() - base;
    QModelIndex last;
    f.Lookups = ViewLookups(model.get(), rows, last);
    if (rows > kStandardTeardownRows) {
        // The large model is left to the end of the process: destroying it would take hours.
        model.release();
        model = StandardModel(kStandardTeardownRows, nullptr, nullptr);
    }
    f.Teardown = Milliseconds([&] { model.reset(); });
    return f;
}

// Whether the standard model runs in a round: a large one is never freed (see kStandardTeardownRows), so
// it runs in the first round only, lest the process hold a model per round.
bool StandardRound(int round, int rows)
{
    return round == 0 || rows <= kStandardTeardownRows;
}

// A shown grid of 800 x 600: the steps a user waits for.
struct TFrameFigures
{
    double Populate = 0;
    double Sort = 0;
    double Scroll = 0;
    double Paint = 0;
    // The best of ten more frames of the same view (caches warm, as while the user scrolls).
    double RepaintBest = 0;
    double Clear = 0;
    double Total() const { return Populate + Sort + Scroll + Paint + Clear; }
};

// The best of two runs of the same variant, step by step (memory too: the smaller).
template <typename TSteps, typename... TMembers>
TSteps BestOf(const TSteps& a, const TSteps& b, TMembers... steps)
{
    TSteps best;
    ((best.*steps = std::min(a.*steps, b.*steps)), ...);
    return best;
}

TFigures Best(const TFigures& a, const TFigures& b)
{
    return BestOf(a, b, &TFigures::Populate, &TFigures::Sort, &TFigures::Lookups, &TFigures::Teardown,
                  &TFigures::PeakMemory);
}

TFrameFigures Best(const TFrameFigures& a, const TFrameFigures& b)
{
    return BestOf(a, b, &TFrameFigures::Populate, &TFrameFigures::Sort, &TFrameFigures::Scroll, &TFrameFigures::Paint,
                  &TFrameFigures::RepaintBest, &TFrameFigures::Clear);
}

double BestFrame(QWidget& widget, QImage& frame)
{
    double best = 1e30;
    for (int i = 0; i < 10; ++i)
        best = std::min(best, Milliseconds([&] { widget.render(&frame); }));
    return best;
}

constexpr QSize kFrame(800, 600);

void ShowAndSettle(QWidget& widget)
{
    widget.resize(kFrame);
    widget.show();
    QCoreApplication::processEvents();
}

// The string tree with texts from its get-text event, six columns under a visible header.
std::unique_ptr<TLazyStringTree> MakeStringTree()
{
    auto tree = std::make_unique<TLazyStringTree>();
    tree->SetNodeDataSize(sizeof(TRow));
    TLTHeader* header = tree->Header();
    for (int column = 0; column < kColumns; ++column)
        header->Columns().Add()->SetWidth(120);
    header->SetOptions(header->Options() + hoVisible + hoShowSortGlyphs);
    header->SetStyle(hsXPStyle);
    tree->OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        new (t->GetNodeData(node)) TRow(MakeRow(static_cast<int>(node->Index)));
    };
    tree->OnFreeNode = [](TBaseLazyTree* t, PLazyNode node) {
        if (node->States.Contains(vsInitialized))
            t->GetNodeData<TRow>(node)->~TRow();
    };
    tree->OnGetText = [](TBaseLazyTree* t, PLazyNode node, TColumnIndex column, TLSTTextType, QString& text) {
        text = CellOf(*t->GetNodeData<TRow>(node), column).toString();
    };
    tree->OnCompareNodes = [](TBaseLazyTree* t, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        const int left = t->GetNodeData<TRow>(a)->Number;
        const int right = t->GetNodeData<TRow>(b)->Number;
        result = left < right ? -1 : left > right ? 1 : 0;
    };
    return tree;
}

TFrameFigures RunStringTreeFrame(int rows)
{
    malloc_trim(0);
    TFrameFigures f;
    auto tree = MakeStringTree();
    ShowAndSettle(*tree);
    f.Populate = Milliseconds([&] { tree->SetRootNodeCount(static_cast<std::uint32_t>(rows)); });
    f.Sort = Milliseconds([&] {
        tree->Header()->SetSortColumn(1);
        tree->SortTree(1, sdAscending, true);
    });
    // The position cache comes from the worker thread through the event loop, as in the running program.
    f.Scroll = Milliseconds([&] {
        while (!tree->TreeStates().Contains(tsUseCache))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        tree->ScrollIntoView(tree->GetLast(), false);
    });
    QImage frame(kFrame, QImage::Format_ARGB32);
    f.Paint = Milliseconds([&] { tree->render(&frame); });
    f.RepaintBest = BestFrame(*tree, frame);
    f.Clear = Milliseconds([&] { tree->Clear(); });
    return f;
}

// Clearing the string tree at three sizes, in nanoseconds per node.
void ClearScaling(int rows)
{
    std::printf("\nclearing the string tree (every node initialised):\n");
    for (int n : {rows / 4, rows / 2, rows}) {
        auto tree = MakeStringTree();
        tree->SetRootNodeCount(static_cast<std::uint32_t>(n));
        for (PLazyNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {}
        const double ms = Milliseconds([&] { tree->Clear(); });
        std::printf("  %9d nodes %9.1f ms %7.1f ns per node\n", n, ms, ms * 1e6 / std::max(1, n));
    }
}

// A tree view over a model made by Fill, put through the same steps; Clear empties the model.
TFrameFigures RunViewFrame(const std::function<QAbstractItemModel*()>& fill,
                           const std::function<void(QAbstractItemModel*)>& clear, double* populate)
{
    malloc_trim(0);
    TFrameFigures f;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    ShowAndSettle(view);
    QAbstractItemModel* model = nullptr;
    f.Populate = Milliseconds([&] {
        model = fill();
        view.setModel(model);
    });
    if (populate)
        *populate = f.Populate;
    f.Sort = Milliseconds([&] {
        view.header()->setSortIndicator(1, Qt::AscendingOrder);
        model->sort(1, Qt::AscendingOrder);
    });
    f.Scroll = Milliseconds([&] {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    });
    QImage frame(kFrame, QImage::Format_ARGB32);
    f.Paint = Milliseconds([&] { view.render(&frame); });
    f.RepaintBest = BestFrame(view, frame);
    f.Clear = Milliseconds([&] {
        view.setModel(nullptr);
        clear(model);
    });
    return f;
}

void PrintLine(const char* what, const char* unit, double ours, double custom, double standard)
{
    std::printf("%-34s %10.1f %10.1f %10.1f %s   %7.2f %7.2f\n", what, ours, custom, standard, unit, ours / custom,
                ours / standard);
}

// Time per insert before the first of Siblings top-level nodes: the tree's InsertNode, and a row inserted
// at the top of the custom model.
struct TInsertFigures
{
    double Tree = 0;
    double Custom = 0;
};

TInsertFigures InsertAtTop(std::uint32_t siblings)
{
    constexpr int kInserts = 2000;
    TInsertFigures f;
    TBaseLazyTree tree;
    tree.SetNodeDataSize(sizeof(TRow));
    tree.OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        new (t->GetNodeData(node)) TRow(MakeRow(static_cast<int>(node->Index)));
    };
    tree.OnFreeNode = [](TBaseLazyTree* t, PLazyNode node) {
        if (node->States.Contains(vsInitialized))
            t->GetNodeData<TRow>(node)->~TRow();
    };
    tree.SetRootNodeCount(siblings);
    f.Tree = Milliseconds([&] {
                 for (int i = 0; i < kInserts; ++i)
                     tree.InsertNode(tree.GetFirstNoInit(), amInsertBefore);
             }) /
             kInserts;
    TVectorModel model;
    model.Populate(static_cast<int>(siblings));
    f.Custom = Milliseconds([&] {
                   for (int i = 0; i < kInserts; ++i)
                       model.InsertAtTop(MakeRow(-i));
               }) /
               kInserts;
    return f;
}

// The tree's own bulk operations on 100,000 nodes.
void TreeOperations()
{
    constexpr std::uint32_t kNodes = 100000;
    auto timed = [](const char* what, const std::function<void()>& step) {
        std::printf("%-52s %9.1f ms\n", what, Milliseconds(step));
    };
    TBaseLazyTree tree;
    tree.SetNodeDataSize(sizeof(int));
    tree.OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        *t->GetNodeData<int>(node) = static_cast<int>((node->Index * 7919u) % 1000u);
    };
    tree.OnCompareNodes = [](TBaseLazyTree* t, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        result = *t->GetNodeData<int>(a) - *t->GetNodeData<int>(b);
    };
    timed("RootNodeCount = 100000", [&] { tree.SetRootNodeCount(kNodes); });
    timed("GetFirst/GetNext over every node (initialising)", [&] {
        for (PLazyNode n = tree.GetFirst(); n; n = tree.GetNext(n)) {}
    });
    timed("SortTree descending", [&] { tree.SortTree(NoColumn, sdDescending); });
    timed("Select every other node, then DeleteSelectedNodes", [&] {
        tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() + toMultiSelect);
        tree.BeginUpdate();
        bool take = true;
        for (PLazyNode n = tree.GetFirst(); n; n = tree.GetNextSibling(n), take = !take)
            if (take)
                tree.SetSelected(n, true);
        tree.EndUpdate();
        tree.DeleteSelectedNodes();
    });
    timed("AddChild 100000 times inside an update bracket", [&] {
        tree.BeginUpdate();
        for (std::uint32_t i = 0; i < kNodes; ++i)
            tree.AddChild(nullptr);
        tree.EndUpdate();
    });
    timed("InsertNode before the first node 2000 times", [&] {
        for (std::uint32_t i = 0; i < 2000; ++i)
            tree.InsertNode(tree.GetFirstNoInit(), amInsertBefore);
    });
    timed("DeleteNode of the last node 20000 times", [&] {
        for (std::uint32_t i = 0; i < 20000; ++i)
            tree.DeleteNode(tree.RootNode()->LastChild);
    });
    timed("Clear", [&] { tree.Clear(); });

    TBaseLazyTree nested;
    nested.OnInitNode = [](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& states) {
        if (!parent)
            states += ivsHasChildren;
    };
    nested.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 99; };
    nested.SetRootNodeCount(kNodes / 100);
    timed("FullExpand of 1000 parents with 99 children each", [&] { nested.FullExpand(); });
    timed("FullCollapse of the same", [&] { nested.FullCollapse(); });
    timed("Clear with every parent open", [&] {
        nested.FullExpand();
        nested.Clear();
    });
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    // A second argument (tree, custom or standard) runs that variant alone, for profiling; "frame" runs the
    // string tree's grid steps alone, "insert" the inserts at the top; "pair" runs everything but the
    // standard model, whose large runs take long, so that the ratios to the custom model come quickly.
    // A third argument sets the number of rounds (3).
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const bool withStandard = argument != "pair";
    const QString only = withStandard ? argument : QString();
    if (only == "frame") {
        const TFrameFigures f = RunStringTreeFrame(rows);
        std::printf("populate %.1f sort %.1f scroll %.1f paint %.1f (again %.1f) clear %.1f ms\n", f.Populate,
                    f.Sort, f.Scroll, f.Paint, f.RepaintBest, f.Clear);
        return 0;
    }
    // Each step at a tenth of the rows as well (down to 100,000), so that growth shows.
    std::vector<int> sizes{rows};
    if (rows > kSmallRows && only.isEmpty())
        sizes.insert(sizes.begin(), std::max(kSmallRows, rows / 10));
    TFigures ours, custom, standard;
    if (only != "insert") {
        for (int size : sizes) {
            std::printf("%d rows x %d columns, best of %d rounds, the variants in turn in every round%s\n", size,
                        kColumns, rounds, size > kStandardTeardownRows ? " (the standard model in the first only)" : "");
            for (int round = 0; round < rounds; ++round) {
                const auto take = [round](TFigures& best, const TFigures& run) {
                    best = round == 0 ? run : Best(best, run);
                };
                if (only.isEmpty() || only == "tree")
                    take(ours, RunTree(size));
                if (only.isEmpty() || only == "custom")
                    take(custom, RunVectorModel(size));
                if (((only.isEmpty() && withStandard) || only == "standard") && StandardRound(round, size))
                    take(standard, RunStandardModel(size));
            }
            std::printf("%-34s %10s %10s %10s      %7s %7s\n", "step", "tree", "custom", "standard", "/custom",
                        "/standard");
            PrintLine("populate (every row initialised)", "ms", ours.Populate, custom.Populate, standard.Populate);
            PrintLine("sort by a number column", "ms", ours.Sort, custom.Sort, standard.Sort);
            PrintLine("10,000 row-at-offset lookups", "ms", ours.Lookups, custom.Lookups, standard.Lookups);
            PrintLine("teardown", "ms", ours.Teardown, custom.Teardown, standard.Teardown);
            if (size > kStandardTeardownRows)
                std::printf("  (the standard model's teardown at %d rows only: it grows quadratically)\n",
                            kStandardTeardownRows);
            PrintLine("peak memory", "MB", ours.PeakMemory, custom.PeakMemory, standard.PeakMemory);
            std::printf("\n");
        }
    }
    if (!only.isEmpty() && only != "insert")
        return 0;
    TFrameFigures tree, vector;
    if (only.isEmpty()) {
        for (int size : sizes) {
            std::printf("The string tree as a shown %d x %d grid, %d rows, best of %d rounds%s\n", kFrame.width(),
                        kFrame.height(), size, rounds,
                        size > kStandardTeardownRows ? " (the standard model in the first only)" : "");
            TFrameFigures standardFrame;
            for (int round = 0; round < rounds; ++round) {
                const auto take = [round](TFrameFigures& best, const TFrameFigures& run) {
                    best = round == 0 ? run : Best(best, run);
                };
                take(tree, RunStringTreeFrame(size));
                take(vector, RunViewFrame(
                                 [size] {
                                     auto* model = new TVectorModel;
                                     model->Populate(size);
                                     return model;
                                 },
                                 [](QAbstractItemModel* model) { delete model; }, nullptr));
                if (withStandard && StandardRound(round, size))
                    take(standardFrame, RunViewFrame(
                                            [size] { return StandardModel(size, nullptr, nullptr).release(); },
                                            [size](QAbstractItemModel*) {
                                                // The large model is left to the end of the process; a small
                                                // one shows the cost of clearing.
                                                if (size > kStandardTeardownRows)
                                                    StandardModel(kStandardTeardownRows, nullptr, nullptr)->clear();
                                            },
                                            nullptr));
            }
            std::printf("%-34s %10s %10s %10s      %7s %7s\n", "step", "tree", "custom", "standard", "/custom",
                        "/standard");
            PrintLine("populate", "ms", tree.Populate, vector.Populate, standardFrame.Populate);
            PrintLine("sort by a number column", "ms", tree.Sort, vector.Sort, standardFrame.Sort);
            PrintLine("scroll to the end", "ms", tree.Scroll, vector.Scroll, standardFrame.Scroll);
            PrintLine("paint one frame", "ms", tree.Paint, vector.Paint, standardFrame.Paint);
            PrintLine("  a frame again (best of 10)", "ms", tree.RepaintBest, vector.RepaintBest,
                      standardFrame.RepaintBest);
            PrintLine("clear", "ms", tree.Clear, vector.Clear, standardFrame.Clear);
            PrintLine("total", "ms", tree.Total(), vector.Total(), standardFrame.Total());
            if (size > kStandardTeardownRows)
                std::printf("  (the standard model's clear at %d rows only: it grows quadratically)\n",
                            kStandardTeardownRows);
            std::printf("goals: total at most 1/5 of the standard model's (%.2f), no slower than the custom "
                        "model's (%.2f), one frame under 10 ms (%.1f ms, %.1f ms again)\n\n",
                        tree.Total() / standardFrame.Total(), tree.Total() / vector.Total(), tree.Paint,
                        tree.RepaintBest);
        }
    }
    std::printf("InsertNode before the first sibling, per insert, best of %d rounds\n", rounds);
    const auto bestInserts = [rounds](std::uint32_t siblings) {
        TInsertFigures best = InsertAtTop(siblings);
        for (int round = 1; round < rounds; ++round) {
            const TInsertFigures run = InsertAtTop(siblings);
            best.Tree = std::min(best.Tree, run.Tree);
            best.Custom = std::min(best.Custom, run.Custom);
        }
        return best;
    };
    const TInsertFigures small = bestInserts(kSmallRows / 10);
    const TInsertFigures large = bestInserts(kSmallRows);
    std::printf("  %9d siblings %9.4f ms (custom model %9.4f ms)\n", kSmallRows / 10, small.Tree, small.Custom);
    std::printf("  %9d siblings %9.4f ms (custom model %9.4f ms)\n", kSmallRows, large.Tree, large.Custom);
    if (only == "insert")
        return 0;
    std::printf("goals at %d rows: populate %.2f (at most 1.0), sort %.2f (at most 1.0), peak memory %.2f "
                "(at most 1.3), shown grid total %.2f (at most 1.0) of the custom model's; InsertNode at the top "
                "%.4f ms (under 0.05 ms), %.2f times as long at %d siblings as at %d (at most 2)\n",
                rows, ours.Populate / custom.Populate, ours.Sort / custom.Sort, ours.PeakMemory / custom.PeakMemory,
                tree.Total() / vector.Total(), large.Tree, large.Tree / small.Tree, kSmallRows, kSmallRows / 10);
    if (!withStandard)
        return 0;
    ClearScaling(rows);
    std::printf("\nThe tree's bulk operations\n");
    TreeOperations();
    return 0;
}
