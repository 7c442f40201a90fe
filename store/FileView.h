#pragma once

#include "store/AtomicFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One view of a settings file for the whole process: the file is read and parsed once when
// the first holder takes the view; writes and deletes change the parsed document in memory
// (reads see them at once) and are logged; when the last holder lets go, the log is
// committed once: under the directory lock the file is read again, the log is replayed on
// what is there now (so another process's keys are kept), and the result replaces the file
// atomically, or nothing happens when the text is unchanged. Every holder of one path gets the
// same view, so two store objects on one file see each other's writes; another process sees
// all of a commit or nothing of it.
namespace store {

class FileViewBase {
public:
    virtual ~FileViewBase() = default;
    // Commits the logged changes now; false when they could not be stored (they are dropped
    // then; the file is as it was). True when there was nothing to commit.
    virtual bool commit() = 0;
    virtual bool pending() const = 0;
};

namespace fileviews {

// The live view of path, or null.
std::shared_ptr<FileViewBase> find(const std::string& key);
void remember(const std::string& key, const std::weak_ptr<FileViewBase>& view);
// The absolute, normalised form of path that names its view.
std::string keyOf(const std::string& path);
// While a batch is open, every view taken is kept until the outermost batch ends.
bool batchOpen();
void keepForBatch(std::shared_ptr<FileViewBase> view);

} // namespace fileviews

// Holds every settings file view taken during its life and commits them when the outermost
// batch ends, so a group of store objects (the start's loading, the exit's saving, opening a
// document) reaches the disk as one atomic rewrite per file.
class StoreBatch {
public:
    StoreBatch();
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
};

// Doc: static Doc parse(const std::string&); std::string serialize() const; bool empty()
// const (an empty document removes the file when removeWhenEmpty is set).
template <typename Doc>
class FileView : public FileViewBase {
public:
    using Change = std::function<bool(Doc&)>;

    static std::shared_ptr<FileView> acquire(const std::string& path, EditOptions options,
                                             bool removeWhenEmpty) {
        const std::string key = fileviews::keyOf(path);
        if (auto live = std::dynamic_pointer_cast<FileView>(fileviews::find(key))) {
            if (fileviews::batchOpen()) fileviews::keepForBatch(live);
            return live;
        }
        std::shared_ptr<FileView> view(new FileView(path, options, removeWhenEmpty),
                                       [](FileView* v) {
                                           v->commit();
                                           delete v;
                                       });
        fileviews::remember(key, view);
        if (fileviews::batchOpen()) fileviews::keepForBatch(view);
        return view;
    }

    const Doc& document() const { return doc_; }
    const std::string& path() const { return path_; }
    // Whether the file exists as this process will leave it.
    bool exists() const { return !removed_ && (existed_ || !log_.empty()); }

    // Applies change now and logs it for the commit; the answer of change (false: nothing
    // was changed) is returned. A file this process cannot write takes no change, so its
    // reads keep showing what the file holds.
    bool change(Change change) {
        if (!writable_) writable_ = canEditFile(path_, options_);
        if (!*writable_ || !change(doc_)) return false;
        log_.push_back(std::move(change));
        return true;
    }

    // The file is to be removed; later changes start from an empty document.
    bool removeFile() {
        if (!writable_) writable_ = canEditFile(path_, options_);
        if (!*writable_) return false;
        log_.clear();
        removed_ = true;
        doc_ = Doc{};
        return true;
    }

    bool pending() const override { return removed_ ? existed_ || !log_.empty() : !log_.empty(); }

    bool commit() override {
        writable_.reset();
        if (!pending()) return true;
        const bool removeAll = removed_;
        std::vector<Change> log = std::move(log_);
        log_.clear();
        removed_ = false;
        Doc merged;
        std::string committedText;
        bool replaced = false;
        const bool ok = editFileLocked(
            path_,
            [&](std::string& text, bool) {
                if (!removeAll && text == base_) {
                    merged = std::move(doc_); // nobody changed the file meanwhile: no replay
                } else {
                    merged = removeAll ? Doc{} : Doc::parse(text);
                    for (const Change& c : log)
                        c(merged);
                }
                if (removeAll && log.empty()) return FileEdit::Remove;
                if (removeWhenEmpty_ && merged.empty()) return FileEdit::Remove;
                std::string out = merged.serialize();
                if (!removeAll && out == text) {
                    committedText = std::move(out);
                    return FileEdit::Keep;
                }
                text = std::move(out);
                committedText = text;
                replaced = true;
                return FileEdit::Write;
            },
            options_);
        if (ok) {
            doc_ = std::move(merged);
            base_ = std::move(committedText);
            existed_ = replaced || (existed_ && !removeAll);
            if (removeAll && log.empty()) existed_ = false;
        } else {
            // What could not be stored is dropped: the view shows the file as it is.
            auto text = readFileBytes(path_);
            existed_ = text.has_value();
            base_ = std::move(text).value_or(std::string());
            doc_ = Doc::parse(base_);
        }
        return ok;
    }

private:
    FileView(std::string path, EditOptions options, bool removeWhenEmpty)
        : path_(std::move(path)), options_(options), removeWhenEmpty_(removeWhenEmpty) {
        auto text = readFileBytes(path_);
        existed_ = text.has_value();
        base_ = std::move(text).value_or(std::string());
        doc_ = Doc::parse(base_);
    }

    std::string path_;
    EditOptions options_;
    bool removeWhenEmpty_ = false;
    bool existed_ = false;
    bool removed_ = false;
    std::optional<bool> writable_;
    std::string base_; // the text doc_ was parsed from, as last read or written
    Doc doc_;
    std::vector<Change> log_;
};

} // namespace store
