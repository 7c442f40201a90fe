/*
 * Keeps the process-wide registry of live file views and the views an open batch holds on to. The
 * registry stores weak pointers, so it never delays a commit, whereas a batch stores shared ones.
 * When the outermost StoreBatch ends it drops them, and views with no other holder commit then.
 */
#include "store/FileView.h"

#include <filesystem>
#include <map>

namespace store {
namespace {

std::map<std::string, std::weak_ptr<FileViewBase>>& views() {
    static std::map<std::string, std::weak_ptr<FileViewBase>> all;
    return all;
}

int& batchDepth() {
    static int depth = 0;
    return depth;
}

std::vector<std::shared_ptr<FileViewBase>>& batchViews() {
    static std::vector<std::shared_ptr<FileViewBase>> kept;
    return kept;
}

} // namespace

namespace fileviews {

std::shared_ptr<FileViewBase> find(const std::string& key) {
    auto& all = views();
    auto it = all.find(key);
    if (it == all.end()) return nullptr;
    auto live = it->second.lock();
    if (!live) all.erase(it);
    return live;
}

void remember(const std::string& key, const std::weak_ptr<FileViewBase>& view) {
    auto& all = views();
    // Clears out dead entries so the map does not grow with every path ever opened.
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    all[key] = view;
}

std::string keyOf(const std::string& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    // "/a/./b/../c" becomes "/a/c"; this works on the text alone, so symbolic links are not
    // resolved.
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

bool batchOpen() {
    return batchDepth() > 0;
}

void keepForBatch(std::shared_ptr<FileViewBase> view) {
    for (const auto& kept : batchViews())
        if (kept == view) return;
    batchViews().push_back(std::move(view));
}

} // namespace fileviews

StoreBatch::StoreBatch() {
    ++batchDepth();
}

StoreBatch::~StoreBatch() {
    if (--batchDepth() > 0) return;
    // Released in the order taken; each view commits when its last holder lets go.
    auto kept = std::move(batchViews());
    // A moved-from vector has no guaranteed contents, so it is emptied before any commit runs.
    batchViews().clear();
    for (auto& view : kept)
        view.reset();
}

} // namespace store
