// Turning books and documents into text, against read(2) of the same file in 64 KiB blocks
// measured in the same run: a 48 MB FB2 document, a 7 MB EPUB and a DOCX of 64 chapters
// holding the same text (19 MB of it), and a PDF of 400 pages of 50 lines each.
// "ratio" is the extraction's time per pass divided by the read(2) pass of its own file;
// "text_MB/s" is the rate of text written.
#include "bench/ReadBaseline.h"
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "tests/books/PdfMaker.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

// Times books::ExtractBook on four generated documents, each next to a plain read of the same
// file. Each path function builds its document on its first call and keeps the name in a static,
// so the building falls outside the timed loops. Read2 stores its mean seconds in baselineSeconds
// under that path and Extract divides by it, so the read of a file has to run before its
// extraction. The words come from fixed seeds, so separate runs work on the same text.
constexpr int Chapters = 64;
constexpr std::size_t ChapterParagraphs = 1600;

// One chapter's paragraphs: Russian-looking words with inline markup and entities.
std::string Paragraphs(bool html) {
    std::string text;
    // The seed is set afresh in each call, so Paragraphs(false) and Paragraphs(true) give the same
    // words and differ only in the tags and in how the dash is written.
    std::uint32_t x = 12345;
    const char* syllables[] = {"ра", "то", "ми", "ско", "вет", "ла", "но", "жи"};
    for (std::size_t p = 0; p < ChapterParagraphs; ++p) {
        text += "<p>";
        for (int w = 0; w < 14; ++w) {
            x = x * 1103515245 + 12345;
            // The top four bits choose 1 to 4 syllables, and the low three bits of each of the
            // lowest nibbles choose which. The first x is 0xD3DC167E: 13 % 4 is 1, so two
            // syllables, and nibbles E and 7 give indexes 6 and 7, making "ножи".
            const int length = 1 + (x >> 28) % 4;
            if (w == 5) text += html ? "<em>" : "<emphasis>";
            for (int s = 0; s < length; ++s)
                text += syllables[(x >> (4 * s)) % 8];
            if (w == 5) text += html ? "</em>" : "</emphasis>";
            // XML predefines no mdash entity, so the FB2 text gives the same character, U+2014, by
            // its number.
            text += w == 9 ? (html ? " &mdash; " : " &#8212; ") : " ";
        }
        text += "конец.</p>\n";
    }
    return text;
}

// mkstemp writes the chosen name over the six X's, which must stay at the end of the pattern, and
// creates the file empty. Only the name is kept; the builders open it again.
std::string TempPath(const char* name) {
    std::string pattern = std::string("/tmp/bench_books-") + name + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
}

const std::string& Fb2Path() {
    static const std::string path = [] {
        const std::string p = TempPath("fb2");
        FILE* f = std::fopen(p.c_str(), "wb");
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
                                 "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>\n";
        std::fwrite(head.data(), 1, head.size(), f);
        const std::string chapter = Paragraphs(false);
        for (int c = 0; c < Chapters; ++c) {
            const std::string section = "<section><title><p>Глава " + std::to_string(c) +
                                        "</p></title>\n" + chapter + "</section>\n";
            std::fwrite(section.data(), 1, section.size(), f);
        }
        std::fputs("</body></FictionBook>\n", f);
        std::fclose(f);
        return p;
    }();
    return path;
}

const std::string& EpubPath() {
    static const std::string path = [] {
        const std::string p = TempPath("epub");
        int error = 0;
        zip_t* zip = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        static std::map<std::string, std::string> members;
        members["mimetype"] = "application/epub+zip";
        members["META-INF/container.xml"] =
            "<container><rootfiles><rootfile full-path=\"OPS/p.opf\" "
            "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
        std::string manifest, spine;
        const std::string chapter = Paragraphs(true);
        for (int c = 0; c < Chapters; ++c) {
            const std::string id = "c" + std::to_string(c);
            manifest += "<item id=\"" + id + "\" href=\"" + id +
                        ".xhtml\" media-type=\"application/xhtml+xml\"/>";
            // The spine sets the reading order c0, c1, c2 and so on. The map cannot: it sorts by
            // name, so OPS/c10.xhtml goes into the archive before OPS/c2.xhtml.
            spine += "<itemref idref=\"" + id + "\"/>";
            members["OPS/" + id + ".xhtml"] =
                "<html><head><title>t</title></head><body><h1>Глава " + std::to_string(c) +
                "</h1>\n" + chapter + "</body></html>";
        }
        members["OPS/p.opf"] = "<package version=\"3.0\"><manifest>" + manifest +
                               "</manifest><spine>" + spine + "</spine></package>";
        for (const auto& [name, data] : members) {
            // libzip keeps a pointer to these bytes and reads them in zip_close, and the final 0
            // leaves freeing them to the map. The strings must stay alive and unchanged until
            // then.
            zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
            zip_file_add(zip, name.c_str(), source, 0);
        }
        if (zip_close(zip) != 0) std::abort();
        return p;
    }();
    return path;
}

// The chapters as a DOCX: each paragraph a w:p of runs, the emphasis a run of its own.
const std::string& DocxPath() {
    static const std::string path = [] {
        const std::string p = TempPath("docx");
        std::string chapter = Paragraphs(true);
        std::string body;
        // The 3 is the length of the opening p tag. The search goes on from the closing tag, which
        // does not match the opening one, and npos ends the loop.
        for (std::size_t from = 0; (from = chapter.find("<p>", from)) != std::string::npos;) {
            const std::size_t end = chapter.find("</p>", from);
            std::string text = chapter.substr(from + 3, end - from - 3);
            // The em tag closes the current run and opens an italic one, and its end does the
            // reverse, so a paragraph comes out as three runs. The search restarts after each
            // replacement, so no replacement may contain its own tag, or the loop would not end.
            // The first entry spells out the pair type because bare braces cannot supply it for
            // deduction.
            for (const auto& [tag, run] :
                 {std::pair<std::string, std::string>{"<em>", "</w:t></w:r><w:r><w:rPr><w:i/>"
                                                              "</w:rPr><w:t>"},
                  {"</em>", "</w:t></w:r><w:r><w:t xml:space=\"preserve\">"},
                  {"&mdash;", "\u2014"}})
                for (std::size_t at; (at = text.find(tag)) != std::string::npos;)
                    text.replace(at, tag.size(), run);
            // "preserve" keeps a space at the edge of a run, such as the one before the emphasis;
            // without it a reader may drop the space and join two words.
            body += "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>\n";
            from = end;
        }
        static std::map<std::string, std::string> members;
        std::string& document = members["word/document.xml"];
        document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"http://"
                   "schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
        for (int c = 0; c < Chapters; ++c)
            document += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Глава " +
                        std::to_string(c) + "</w:t></w:r></w:p>\n" + body;
        document += "</w:body></w:document>";
        members["[Content_Types].xml"] =
            "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
        int error = 0;
        zip_t* zip = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [name, data] : members) {
            zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
            zip_file_add(zip, name.c_str(), source, 0);
        }
        if (zip_close(zip) != 0) std::abort();
        return p;
    }();
    return path;
}

constexpr int PdfPages = 400;

const std::string& PdfPath() {
    static const std::string path = [] {
        const std::string p = TempPath("pdf");
        std::vector<pdfmaker::Page> pages(PdfPages);
        std::uint32_t x = 12345;
        const char* syllables[] = {"ра", "то", "ми", "ско", "вет", "ла", "но", "жи"};
        for (pdfmaker::Page& page : pages)
            for (int line = 0; line < 50; ++line) {
                std::string text;
                for (int w = 0; w < 9; ++w) {
                    x = x * 1103515245 + 12345;
                    for (int s = 0; s < 1 + static_cast<int>((x >> 28) % 4); ++s)
                        text += syllables[(x >> (4 * s)) % 8];
                    text += w == 8 ? (line % 7 == 6 ? "." : "\u00AD") : " ";
                }
                page.lines.push_back({56, 790.0 - 15 * line, text, 11});
            }
        FILE* f = std::fopen(p.c_str(), "wb");
        const std::string pdf = pdfmaker::MakePdf(pages);
        std::fwrite(pdf.data(), 1, pdf.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::map<std::string, double> baselineSeconds;

void Read2(benchmark::State& state, const std::string& path) {
    double total = 0;
    for (auto _ : state)
        total += ReadPassSeconds(path, 64 * 1024);
    // The library may call this several times with growing iteration counts; total starts anew in
    // each call and the last mean replaces the earlier ones.
    baselineSeconds[path] = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void Extract(benchmark::State& state, const std::string& path, books::BookFormat format) {
    books::BookOpenOptions options;
    options.persistent = false; // never a cache hit
    double total = 0;
    std::int64_t textBytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const books::BookText text = books::ExtractBook(path, format, options);
        if (text.problem) state.SkipWithError("extraction failed");
        total += Seconds(std::chrono::steady_clock::now() - start);
        // The clock has stopped by now, so looking up the size is not charged to the extraction.
        textBytes = FileSize(text.textPath);
    }
    const double perPass = total / static_cast<double>(state.iterations());
    // If the read benchmark was filtered out, operator[] creates a baseline of 0 and the ratio is
    // reported as 0 instead of dividing by it.
    state.counters["ratio"] = baselineSeconds[path] > 0 ? perPass / baselineSeconds[path] : 0;
    state.counters["text_MB/s"] = static_cast<double>(textBytes) / perPass / 1e6;
    state.counters["text_MB"] = static_cast<double>(textBytes) / 1e6;
    // These are bytes of the input file, so for the zipped formats the library's byte rate is
    // about compressed data, while text_MB/s is about the output: 19 MB in 0.1 s gives 190.
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_Read2Fb2(benchmark::State& state) {
    Read2(state, Fb2Path());
}
void BM_ExtractFb2(benchmark::State& state) {
    Extract(state, Fb2Path(), books::BookFormat::Fb2);
}
void BM_Read2Epub(benchmark::State& state) {
    Read2(state, EpubPath());
}
void BM_ExtractEpub(benchmark::State& state) {
    Extract(state, EpubPath(), books::BookFormat::Epub);
}

void BM_Read2Docx(benchmark::State& state) {
    Read2(state, DocxPath());
}
void BM_ExtractDocx(benchmark::State& state) {
    Extract(state, DocxPath(), books::BookFormat::Docx);
}
void BM_Read2Pdf(benchmark::State& state) {
    Read2(state, PdfPath());
}
void BM_ExtractPdf(benchmark::State& state) {
    Extract(state, PdfPath(), books::BookFormat::Pdf);
}

} // namespace

// The library runs benchmarks in the order of these lines; moving an extraction above its read
// would leave its ratio at 0.
BENCHMARK(BM_Read2Fb2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExtractFb2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Read2Epub)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExtractEpub)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Read2Docx)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExtractDocx)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Read2Pdf)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExtractPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(Fb2Path().c_str());
    unlink(EpubPath().c_str());
    unlink(DocxPath().c_str());
    unlink(PdfPath().c_str());
    return 0;
}
