// Any bytes as a history file, opened as the progress window opens it (without creating).
// Besides memory errors, undefined behaviour and slow inputs it checks the store's promise: a
// file it refuses keeps every byte; a file it opens (a history of this schema, or one of the
// previous schema it brought to this one) gives only possible check scores.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScratchDir.h"
#include "history/RunStore.h"

#include <QFile>
#include <QString>
#include <cstdint>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool possible(const std::optional<history::CheckScore>& check) {
    return !check || check->Valid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = ScratchDir::fresh("fuzz_history");
    const QString path = QString::fromStdString(dir) + QStringLiteral("history.sqlite");
    if (!WriteWhole(path.toStdString(), data, size)) return 0;
    const QByteArray before = fileBytes(path);
    {
        history::RunStore store(path);
        store.SetBusyWait(0);
        if (store.Open(false)) {
            // What a damaged page hides may fail to read; what is read is possible.
            for (const history::RunRecord& run : store.All())
                Check(possible(run.check));
            store.ChartRows([](const history::ChartRow& row) { Check(possible(row.check)); },
                            [] {});
        } else if (store.State() == history::RunStore::OpenState::Failed) {
            Check(!store.Error().isEmpty());
            Check(fileBytes(path) == before);
        }
    }
    return 0;
}
