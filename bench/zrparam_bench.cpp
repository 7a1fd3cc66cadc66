// The parameter editor with one group of 2,000 generated parameters: filling the list and its
// first repaint, and 50 page-down repaints, each against a plain QTreeWidget with the same rows
// and columns in the same run (filled from the same texts); LoadFile (the tree from the store's
// nodes) and UpdateTreeIcon(0).
// Run: build/release/bin/zrparam_bench
#include <component/loader.h>
#include <component/registry.h>
#include <controls/ZRPARAMMembers.h>
#include <model/DataFile.h>
#include <platform/qt/pump.h>

#include "GeneratedUnit.h"
#include "ParamEditorForm.h"
#include "TimeReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <QTreeWidget>

#include <array>
#include <clocale>
#include <cstdio>
#include <map>

namespace {

using comp::InvokeKind;
using comp::Variant;
namespace ids = ctl::zrparam;

constexpr int kParameters = 2000;
constexpr int kPageDowns = 50;

// Built once, on the first benchmark's call, and shared by every benchmark after it: the parsed
// store, the editor form, the editor's list view, and a plain QTreeWidget with its row texts read
// ahead of time.
struct Bench {
    model::CDataFile store;
    std::unique_ptr<bench::ParamEditorForm> editor;
    QTreeView* list = nullptr;
    QTreeWidget plain;
    // Five texts per parameter, in the order of the plain list's header labels, read from the
    // store once so fillPlain times only the Qt work.
    std::vector<std::array<std::string, 5>> plainRows; // the editor's cell texts

    Bench()
    {
        // The benchmarks' generated parameters (four kinds in turn), all in one group.
        std::string definitions = "WRT,ONE,0,,1,0,One,0-9,,1,1,0\r";
        // The small "Other" group gives BM_EditorFillAndRepaint another node to show between its
        // timed fills.
        std::string tree = "*,,,,,,Other\r{\rWR,ONE,,,,,One\r}\r";
        bench::AppendParameterGroup(kParameters, "*,,,,,,Big", definitions, tree);
        store.ParseParameterDefinitions(definitions);
        store.ParseParameterTree(tree);
        store.PublishSharedBlock();
        // The store is parsed and published before the editor is made, and pending events are
        // pumped before the list view is looked up by its object name.
        editor = std::make_unique<bench::ParamEditorForm>("zrparam_bench");
        plat::qt::PumpAllPending();
        list = editor->window->findChild<QTreeView*>(QStringLiteral("1001"));

        // The plain list: a flat QTreeWidget of the same size, columns and texts.
        plain.setRootIsDecorated(false);
        plain.setUniformRowHeights(true);
        plain.setHeaderLabels({"Command", "Range", "Set value", "Unit", "Name"});
        // Same size as the editor's list, so both views show the same number of rows per page and
        // step through pages of the same height.
        plain.resize(list->size());
        plain.show();
        for (int i = 0; i < kParameters; ++i) {
            const model::CZRParamData* r = store.FindParameter(bench::parameterName(i));
            plainRows.push_back({r->m_name, r->GetDisplayText(), r->GetValueText(), r->m_unit, r->m_label});
        }
    }
    Variant call(comp::DISPID id, std::initializer_list<Variant> args) { return editor->call(id, args); }
    // Selects a tree node by a backslash-separated path with a first argument of 0, so the editor
    // fills its list with that node's parameters.
    void show(const char* path) { call(ids::ShowTreeItem, {Variant::fromI4(0), Variant::fromString(path)}); }
    void fillPlain()
    {
        // Cleared first so each iteration fills from empty; the items are built in one list and
        // added in one addTopLevelItems call.
        plain.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(kParameters);
        for (const auto& row : plainRows) {
            QStringList texts;
            for (const std::string& text : row)
                texts << QString::fromStdString(text);
            items << new QTreeWidgetItem(texts);
        }
        plain.addTopLevelItems(items);
    }
};

std::unique_ptr<Bench> g_bench;

Bench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

// The path to the first parameter of the 2,000-parameter group; showing it fills the editor's list
// with that group.
const std::string first = "Big\\" + bench::parameterName(0);

void BM_EditorFillAndRepaint(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        // Switching to "Other" happens untimed, so each timed show moves from another node to the
        // big group.
        state.PauseTiming();
        b.show("Other");
        state.ResumeTiming();
        b.show(first.c_str());
        // repaint() paints at once, so the first paint of the visible rows falls inside the timed
        // loop.
        b.list->viewport()->repaint();
    }
}
BENCHMARK(BM_EditorFillAndRepaint)->Unit(benchmark::kMillisecond);

void BM_PlainFillAndRepaint(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.fillPlain();
        b.plain.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainFillAndRepaint)->Unit(benchmark::kMillisecond);

void pageDowns(QAbstractItemView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    // The scroll range must be at least half of the 50 page steps, about 25 pages; otherwise the
    // run stops with the maximum printed.
    if (bar->maximum() < kPageDowns * bar->pageStep() / 2) {
        std::fprintf(stderr, "zrparam_bench: the view does not scroll (%d)\n", bar->maximum());
        std::exit(1);
    }
    // Back to the top each call, so every iteration pages the same 50 steps from the same start.
    bar->setValue(0);
    for (int i = 0; i < kPageDowns; ++i) {
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
    }
}

void BM_EditorPageDowns(benchmark::State& state)
{
    Bench& b = bench();
    b.show(first.c_str());
    // Pumping before the loop lets pending work finish untimed, so the loop times only scrolling
    // and repaints.
    plat::qt::PumpAllPending();
    for (auto _ : state)
        pageDowns(*b.list);
}
BENCHMARK(BM_EditorPageDowns)->Unit(benchmark::kMillisecond);

void BM_PlainPageDowns(benchmark::State& state)
{
    Bench& b = bench();
    b.fillPlain();
    plat::qt::PumpAllPending(); // the view lays its rows out
    for (auto _ : state)
        pageDowns(b.plain);
}
BENCHMARK(BM_PlainPageDowns)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        b.call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_UpdateTreeIcon(benchmark::State& state)
{
    Bench& b = bench();
    // LoadFile with two empty strings builds the tree, and the group is shown, before
    // UpdateTreeIcon(0) is timed.
    b.call(ids::LoadFile, {Variant::fromString(""), Variant::fromString("")});
    b.show(first.c_str());
    for (auto _ : state)
        b.call(ids::UpdateTreeIcon, {Variant::fromIntPtr(0)});
}
BENCHMARK(BM_UpdateTreeIcon)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, so Qt uses the offscreen platform and the benchmark needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Reset after QApplication, so numbers are printed and parsed with '.' as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    comp::Registry::setDefaultPath(TALVERIN_COMPONENT_REGISTRY);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {{"BM_EditorFillAndRepaint", "BM_PlainFillAndRepaint"},
                                                         {"BM_EditorPageDowns", "BM_PlainPageDowns"}};
    // Each editor case is printed as a multiple of its plain case, e.g. 12 ms against 4 ms gives
    // 3.00x; a pair is skipped when either time is missing or zero.
    for (const auto& [editor, plain] : pairs) {
        const double e = reporter.ms[editor];
        const double p = reporter.ms[plain];
        if (e > 0 && p > 0)
            std::printf("%s: %.2f ms, %.2fx the plain QTreeWidget (%.2f ms)\n", editor, e, e / p, p);
    }
    std::printf("LoadFile of %d nodes: %.2f ms; UpdateTreeIcon(0): %.3f ms\n", kParameters + 3,
                reporter.ms["BM_LoadFile"], reporter.ms["BM_UpdateTreeIcon"]);
    // The editor is destroyed before the component loader shuts down and while the QApplication
    // still exists.
    g_bench.reset();
    comp::Loader::instance().shutdown();
    benchmark::Shutdown();
    return 0;
}
