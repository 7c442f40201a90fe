/*
 * Builds small FB2 and EPUB books and holds the exact lines their text should give. Fb2Source and
 * EpubEntries return the raw book, Recode changes the encoding of a text, and WriteFile or MakeZip
 * puts the result on disk; Lines cuts text that was read back so that it can be compared with
 * Fb2Lines or EpubLines. Sources and expected lines are kept in step by hand, so a change to one
 * needs the matching change in the other.
 */
#include "tests/books/BookFixtures.h"

#include <cerrno>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <zip.h>

namespace bookfixtures {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open leaves the stream in the failed state too, so this check also reports a
    // directory that does not exist.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Recode(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv");
    // Four output bytes for each input byte suffice even for UTF-32, and the 16 spare ones leave
    // room for a byte-order mark when the input is empty. A 10-byte text gets 56 bytes.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv failed");
    iconv_close(cd);
    // iconv has lowered outLeft by what it wrote, so the difference is the length of the result:
    // 56 bytes with 51 left over gives 5.
    out.resize(out.size() - outLeft);
    return out;
}

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open");
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the buffer with the caller: libzip keeps only the pointer and reads
        // the bytes in zip_close. So entry has to be a reference to the vector's element; a copy
        // made for each turn of the loop would be gone by then.
        zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add");
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
}

// Text after the last CR LF is kept but marked, so that a comparison with the expected lines fails
// visibly: "a\r\nb" gives "a" and "b<no CR LF>". A final CR LF adds no empty line, "a\r\n\r\n"
// gives "a" and "", and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Only the declaration follows encoding; the bytes stay the same until the caller recodes them.
std::string Fb2Source(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" +
           R"(<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"
 xmlns:l="http://www.w3.org/1999/xlink">
<description><title-info><book-title>Заглавие в описании</book-title>
<annotation><p>Аннотация</p></annotation></title-info></description>
<body>
<title><p>Глава первая</p></title>
<section>
<epigraph><p>Эпиграф</p><text-author>Автор</text-author></epigraph>
<p>Мороз и солнце &amp; день <emphasis>чудесный</emphasis>&#33; &#x2014; сказал
  он<a l:href="#n1" type="note">1</a>.</p>
<empty-line/>
<image l:href="#cover.jpg"/>
<poem><title><p>Стихи</p></title>
<stanza><v>Ещё ты дремлешь,</v>
<v>   друг  <strong>пре</strong>лестный   </v></stanza></poem>
<subtitle>* * *</subtitle>
<p>Последний &lt;абзац&gt; &quot;в кавычках&quot;</p>
</section>
</body>
<body name="notes">
<section id="n1"><title><p>1</p></title><p>Примечание.</p></section>
</body>
<binary id="cover.jpg" content-type="image/jpeg">/9j/4AAQSkZJRgABAQ==</binary>
</FictionBook>
)";
}

// Neither the description nor the picture appears here, the empty-line element gives "", and the
// line break inside the first paragraph becomes one space. The note's link text stays attached to
// its word, hence "он1".
const std::vector<std::string> Fb2Lines = {
    "Глава первая",
    "Эпиграф",
    "Автор",
    "Мороз и солнце & день чудесный! \u2014 сказал он1.",
    "",
    "Стихи",
    "Ещё ты дремлешь,",
    "друг прелестный",
    "* * *",
    "Последний <абзац> \"в кавычках\"",
    "1",
    "Примечание.",
};

// Any version other than "3.0" takes the toc.ncx branch, though the package declares the string as
// given.
std::vector<ZipEntry> EpubEntries(const std::string& version) {
    const bool three = version == "3.0";
    const std::string container = R"(<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>)";
    // The spine puts chapter two before chapter one and has an image between them, so following
    // the manifest's order would give the wrong text. The href "ch%201.xhtml" is percent-encoded,
    // while the zip member is named "ch 1.xhtml".
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"" +
        version + "\" unique-identifier=\"id\">\n" +
        R"(<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Книга</dc:title>
<dc:identifier id="id">test-book</dc:identifier></metadata>
<manifest>
  <item id="one" href="text/ch%201.xhtml" media-type="application/xhtml+xml"/>
  <item id="two" href="text/ch2.xhtml" media-type="application/xhtml+xml"/>
  <item id="pic" href="images/pic.png" media-type="image/png"/>
  <item id="css" href="style.css" media-type="text/css"/>
)" +
        (three
             ? R"(  <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
)"
             : R"(  <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
)") + R"(</manifest>
<spine)" +
        (three ? "" : " toc=\"ncx\"") +
        R"(>
  <itemref idref="two"/>
  <itemref idref="pic"/>
  <itemref idref="one"/>
</spine>
</package>)";
    const std::string chapterTwo = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>Не текст</title><link rel="stylesheet" href="../style.css"/>
<style>p { color: red; }</style></head>
<body><h1>Глава&nbsp;вторая</h1>
<p>Он сказал: &laquo;<em>Очень <strong>важ<span>но</span></strong></em>&raquo; &mdash;
   и&#160;ушёл.</p>
<p>Строка<br/>после переноса</p>
<div><img src="../images/pic.png" alt="рисунок"/></div>
<script>var x = "<p>не текст</p>";</script>
<ul><li>первый</li><li>второй</li></ul>
<blockquote>Цитата</blockquote>
<table><tr><td>А</td><td>Б</td></tr><tr><td>В</td></tr></table>
</body></html>
)";
    // Real books are often not well-formed: unclosed paragraphs, a stray end tag.
    const std::string chapterOne = R"(<html><head><title>t</title></head><body>
<h2>Первая&hellip;</h2><p>Первый абзац<p>Второй &copy; абзац</i>
</body></html>)";
    // The mimetype member must stay first and stored, as the EPUB container format demands. The
    // picture's length is given because its data holds zero bytes: without the 12 the string would
    // end after 8.
    std::vector<ZipEntry> entries = {
        {"mimetype", "application/epub+zip", true},
        {"META-INF/container.xml", container},
        {"OEBPS/content.opf", package},
        {"OEBPS/text/ch 1.xhtml", chapterOne},
        {"OEBPS/text/ch2.xhtml", chapterTwo},
        {"OEBPS/images/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12)},
        {"OEBPS/style.css", "p { margin: 0 }"},
    };
    if (three)
        entries.push_back({"OEBPS/nav.xhtml", "<html><body><nav><ol><li>Оглавление</li></ol>"
                                              "</nav></body></html>"});
    else
        entries.push_back({"OEBPS/toc.ncx", "<ncx/>"});
    return entries;
}

const std::vector<std::string> EpubLines = {
    "Глава\u00A0вторая",
    "Он сказал: «Очень важно» — и\u00A0ушёл.",
    "Строка",
    "после переноса",
    "первый",
    "второй",
    "Цитата",
    "А Б",
    "В",
    "Первая…",
    "Первый абзац",
    "Второй © абзац",
};

} // namespace bookfixtures
