// The metadata tree's visible rows rebuilt from a 100,000-node expanded
// tree beside a bare depth-first walk of the same nodes into a vector (the
// floor); and one page of rows painted off-screen in a tree of 100,000
// nodes beside the same page in a tree of 100 (the node count must not
// cost a paint).
#include <string>
#include <vector>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "core/metadata_node.h"
#include "gui/font_table.h"
#include "gui/offscreen_painter.h"
#include "syswin/metadata_tree.h"

namespace {

std::string treeBenchFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

void startTreeBenchFonts() {
    static const bool started = [] {
        gui::startFonts(adt::LongString(treeBenchFolder().c_str()));
        return true;
    }();
    (void)started;
}

// No connection: the nodes never ask the server.
core::ConnectionSeam* const kNoTreeConnection = nullptr;

core::MetadataNode* benchNode(core::MetadataNode* parent, double id, bool folder) {
    auto* node = new core::MetadataNode(&kNoTreeConnection);
    node->id = id;
    node->type = folder ? 0 : 11;
    node->name = adt::LongString(("Узел " + std::to_string(int64_t(id))).c_str());
    node->flags = core::MetadataNode::childrenValid | (folder ? core::MetadataNode::expanded : 0);
    node->parent = parent;
    if (parent) parent->add(node);
    return node;
}

// A root with folders of 1,000 leaves each, every folder expanded: nodes
// in all, the root not counted.
core::MetadataNode* buildBenchTree(int nodes) {
    core::MetadataNode* root = benchNode(nullptr, 0, true);
    double id = 1;
    const int perFolder = std::min(nodes, 1000);
    for (int made = 0; made < nodes;) {
        core::MetadataNode* folder = benchNode(root, id++, true);
        ++made;
        for (int i = 0; i < perFolder - 1 && made < nodes; ++i, ++made) benchNode(folder, id++, false);
        if (folder->childCount() > 0) folder->child(folder->childCount() - 1)->flags |= core::MetadataNode::lastChild;
    }
    if (root->childCount() > 0) root->child(root->childCount() - 1)->flags |= core::MetadataNode::lastChild;
    return root;
}

// A tree view that takes a prepared root.
class BenchTree : public gui::MtdTreeBase {
public:
    explicit BenchTree(core::MetadataNode* root) : gui::MtdTreeBase(&kNoTreeConnection) {
        _root.reset(root);
        _stateApplied = true;
        labelsize(11);
        resize(0, 0, 320, 600);
    }
};

void BM_RowRebuild_ours(benchmark::State& state) {
    startTreeBenchFonts();
    BenchTree tree(buildBenchTree(100000));
    for (auto _ : state) {
        tree.rebuildRows();
        benchmark::DoNotOptimize(tree.rows().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.rows().count()));
}

void BM_RowRebuild_peer(benchmark::State& state) {
    std::unique_ptr<core::MetadataNode> root(buildBenchTree(100000));
    std::vector<core::MetadataNode*> rows, stack;
    for (auto _ : state) {
        rows.clear();
        stack.clear();
        for (int32_t i = root->childCount() - 1; i >= 0; --i) stack.push_back(root->child(i));
        while (!stack.empty()) {
            core::MetadataNode* n = stack.back();
            stack.pop_back();
            rows.push_back(n);
            for (int32_t i = n->childCount() - 1; i >= 0; --i) stack.push_back(n->child(i));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

void treePage(benchmark::State& state, int nodes) {
    startTreeBenchFonts();
    BenchTree tree(buildBenchTree(nodes));
    tree.layout();
    tree.selectRow(int32_t(tree.rows().count() / 2), true);
    tree.layout();
    adt::UniquePtr<paint::OffScreen> holder;
    for (auto _ : state) {
        paint::OffScreenCapture capture(holder, tree.x(), tree.y(), tree.w(), tree.h());
        tree.draw();
        benchmark::DoNotOptimize(holder.get());
    }
}

void BM_TreePage_ours(benchmark::State& state) {
    treePage(state, 100000);
}

void BM_TreePage_peer(benchmark::State& state) {
    treePage(state, 100);
}

}  // namespace

BENCHMARK(BM_RowRebuild_ours)->Name("treeRowRebuild100000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowRebuild_peer)->Name("treeRowRebuild100000/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreePage_ours)->Name("treePage100000vs100nodes/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreePage_peer)->Name("treePage100000vs100nodes/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
