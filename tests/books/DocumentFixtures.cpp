/*
 * Builds DOCX, ODT, HTML and PDF documents in memory, each beside the lines its text should give.
 * The two zipped formats come as member lists, the HTML as one string, and the PDFs are drawn line
 * by line through pdfmaker. The sources mix text that must appear with text that must not, such as
 * deletions, comments and scripts, and split words and paragraphs in awkward places. The expected
 * lines are written by hand, so a source and its list have to be changed together.
 */
#include "tests/books/DocumentFixtures.h"

#include "tests/books/PdfMaker.h"

namespace documentfixtures {

using bookfixtures::ZipEntry;

namespace {

constexpr char WordNamespace[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// root is given without its prefix: "document" gives a w:document element. The mc namespace is
// declared as well because the body uses mc:AlternateContent, and an undeclared prefix would make
// the part invalid.
std::string WordPart(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:" + root + " " +
           WordNamespace +
           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">" + body +
           "</w:" + root + ">";
}

// The text goes in unescaped, so it must not contain "&" or "<". xml:space keeps the spaces at its
// edges; "Мороз и " relies on that to stay apart from the next run.
std::string Run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The w:tab in these properties defines a tab stop and is not a tab character in the text; a
// reader that confuses the two would start each such paragraph with white space. runs is finished
// markup, normally made by Run.
std::string Paragraph(const std::string& runs) {
    return "<w:p><w:pPr><w:spacing w:after=\"120\"/><w:tabs><w:tab w:val=\"left\" "
           "w:pos=\"720\"/></w:tabs></w:pPr>" +
           runs + "</w:p>";
}

} // namespace

std::vector<ZipEntry> DocxEntries() {
    const std::string relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The deleted run must vanish and the inserted one stay. Of the field only its result "7" is
    // text, not the PAGE instruction, and the framed text stands in both Choice and Fallback but
    // may be read only once. The last table cell holds an empty paragraph, which gives no line.
    const std::string body =
        "<w:body>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" +
        Run("Глава первая") + "</w:p>" +
        Paragraph(
            Run("Мороз и ") + "<w:r><w:rPr><w:b/></w:rPr><w:t>солнце</w:t></w:r>" +
            "<w:del w:id=\"5\" w:author=\"x\"><w:r><w:delText>удалено</w:delText></w:r></w:del>" +
            "<w:ins w:id=\"6\" w:author=\"x\">" + Run(", день") + "</w:ins>" + Run(" чудесный") +
            "<w:r><w:footnoteReference w:id=\"2\"/></w:r>" + Run(".")) +
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
        Run("Первый пункт") + "</w:p>" +
        Paragraph("<w:r><w:t>Строка</w:t><w:br/><w:t>после разрыва</w:t><w:tab/>"
                  "<w:t>и табуляции; кто</w:t><w:noBreakHyphen/><w:t>то</w:t></w:r>") +
        Paragraph("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                  "xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r><w:fldChar "
                  "w:fldCharType=\"separate\"/></w:r>" +
                  Run("7") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>") +
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
        "<w:tr><w:tc><w:tcPr/>" +
        Paragraph(Run("А1")) + "</w:tc><w:tc>" + Paragraph(Run("Б1")) +
        "</w:tc></w:tr><w:tr><w:tc>" + Paragraph(Run("А2")) + Paragraph(Run("ещё")) +
        "</w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>" +
        Paragraph("<mc:AlternateContent><mc:Choice Requires=\"wps\">" + Run("В рамке") +
                  "</mc:Choice><mc:Fallback>" + Run("В рамке") +
                  "</mc:Fallback></mc:AlternateContent>") +
        Paragraph(Run("Конец") + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>") +
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body>";
    // The notes with ids -1 and 0 are only separators and give no text. The real footnote has id 2
    // yet is expected as [1], so the labels count references in the text and do not repeat ids.
    const std::string footnotes =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
        "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
        "<w:continuationSeparator/></w:r></w:p></w:footnote><w:footnote w:id=\"2\">" +
        Paragraph("<w:r><w:footnoteRef/></w:r>" + Run(" Текст сноски.")) + "</w:footnote>";
    // Endnotes have ids of their own, so id 1 here does not clash with the footnotes; being the
    // second note referred to, it becomes [2].
    const std::string endnotes = "<w:endnote w:id=\"1\">" +
                                 Paragraph("<w:r><w:endnoteRef/></w:r>" + Run(" Концевая.")) +
                                 "</w:endnote>";
    // The main part is word/main.xml, not the usual document.xml, so it has to be found through
    // _rels/.rels. Targets in its own relationships are relative to word/: "../word/notes/end.xml"
    // leads back to word/notes/end.xml. The hyperlink is external and names no member of the zip.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Override PartName=\"/word/main.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            relationships +
                            "officeDocument\" Target=\"word/main.xml\"/>"
                            "</Relationships>"},
        {"word/_rels/main.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             relationships +
             "hyperlink\" Target=\"http://example.org/\" TargetMode=\"External\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             relationships +
             "endnotes\" Target=\"../word/notes/end.xml\"/><Relationship Id=\"rId3\" Type=\"" +
             relationships + "footnotes\" Target=\"footnotes.xml\"/></Relationships>"},
        {"word/main.xml", WordPart("document", body)},
        {"word/footnotes.xml", WordPart("footnotes", footnotes)},
        {"word/notes/end.xml", WordPart("endnotes", endnotes)},
        {"word/styles.xml", WordPart("styles", "<w:style w:styleId=\"Heading1\"><w:name "
                                               "w:val=\"heading 1\"/></w:style>")},
    };
}

// Each paragraph of a table cell is a line of its own, a w:br starts a new line, and a tab becomes
// a space. The notes follow the whole text in the order of their references.
const std::vector<std::string> DocxLines = {
    "Глава первая",
    "Мороз и солнце, день чудесный[1].",
    "Первый пункт",
    "Строка",
    "после разрыва и табуляции; кто-то",
    "7",
    "А1",
    "Б1",
    "А2",
    "ещё",
    "В рамке",
    "Конец[2]",
    "[1] Текст сноски.",
    "[2] Концевая.",
};

std::vector<ZipEntry> OdtEntries() {
    // The deleted paragraph and the annotation sit among the real text in the same text:p
    // elements, so they must be skipped by their parents. text:s stands for spaces, three of them
    // before "день", where the expected line has one.
    const std::string content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3">
 <office:automatic-styles><style:style style:name="P1" style:family="paragraph"/></office:automatic-styles>
 <office:body>
  <office:text>
   <text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Table"/></text:sequence-decls>
   <text:tracked-changes><text:changed-region text:id="c1"><text:deletion>
    <office:change-info><dc:creator>Я</dc:creator></office:change-info><text:p>удалённое</text:p>
   </text:deletion></text:changed-region></text:tracked-changes>
   <text:h text:outline-level="1">Глава первая</text:h>
   <text:p text:style-name="P1">Мороз<text:s/>и <text:span>солнце</text:span>,<text:s text:c="3"/>день<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Текст сноски.</text:p></text:note-body></text:note> чудесный.<office:annotation><dc:creator>Я</dc:creator><text:p>комментарий</text:p></office:annotation></text:p>
   <text:list><text:list-item><text:p>Первый пункт</text:p></text:list-item>
    <text:list-item><text:p>Второй<text:line-break/>пункт</text:p></text:list-item></text:list>
   <table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
    <table:table-row><table:table-cell><text:p>А1</text:p></table:table-cell><table:table-cell><text:p>Б1</text:p></table:table-cell></table:table-row>
    <table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>А2</text:p></table:table-cell><table:covered-table-cell/></table:table-row>
   </table:table>
   <text:p>Конец<text:tab/>текста<text:note text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Концевая.</text:p></text:note-body></text:note></text:p>
  </office:text>
 </office:body>
</office:document-content>
)";
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", true},
        {"content.xml", content},
        {"styles.xml", "<office:document-styles/>"},
        {"META-INF/manifest.xml", "<manifest:manifest/>"},
    };
}

// Here the labels are the citations written in the document, so the endnote is [i], whereas in
// DocxLines the notes are numbered.
const std::vector<std::string> OdtLines = {
    "Глава первая",
    "Мороз и солнце, день[1] чудесный.",
    "Первый пункт",
    "Второй",
    "пункт",
    "А1",
    "Б1",
    "А2",
    "Конец текста[i]",
    "[1] Текст сноски.",
    "[i] Концевая.",
};

// Only the meta tag follows charset; the bytes are the same for each value. The paragraphs, table
// cells and list item are left open, as are body and html, so their ends have to be inferred from
// the tags that follow.
std::string HtmlSource(const std::string& charset) {
    return "<!-- saved from url=(0022)http://example.org/ -->\n<!DOCTYPE html>\n"
           "<html lang=ru><head><meta charset=\"" +
           charset +
           "\"><title>Заглавие страницы</title>\n<style>p { color: red }</style>"
           "<script>var x = \"<p>не текст</p>\";</script></head>\n"
           "<body><h1>Глава первая</h1><p>Мороз и&nbsp;солнце &mdash; день чудесный.<br>Ещё "
           "строка.<p>Второй абзац\n<table><tr><td>А1<td>Б1</table><ul><li>Пункт</ul>";
}

// The page's title counts as the first line, the script and style do not, and the cells of a row
// share one line.
const std::vector<std::string> HtmlLines = {
    "Заглавие страницы",
    "Глава первая",
    "Мороз и\u00A0солнце \u2014 день чудесный.",
    "Ещё строка.",
    "Второй абзац",
    "А1 Б1",
    "Пункт",
};

std::string TextPdf(bool locked) {
    using pdfmaker::Line;
    // Drawn bottom line first: the reading order is the page's, not the drawing's.
    const pdfmaker::Page first{{
        Line{72, 680, "Второй абзац на двух стра\u00AD"},
        Line{72, 712, "то пришёл."},
        Line{72, 726, "ный; кто-"},
        Line{72, 740, "Мороз и солнце, день чудес\u00AD"},
        Line{72, 770, "Глава первая"},
    }};
    // The first line finishes the word broken off on the page before, giving "страницах". The
    // right column is drawn first and shares height 740 with the left one, so neither drawing
    // order nor height alone gives the expected text.
    const pdfmaker::Page second{{
        Line{72, 770, "ницах."},
        Line{320, 740, "Правая колонка."},
        Line{72, 740, "Левая колонка,"},
        Line{72, 726, "её конец."},
    }};
    return pdfmaker::MakePdf({first, second}, locked);
}

const std::vector<std::string> PdfLines = {
    "Глава первая",
    "Мороз и солнце, день чудесный; кто-то пришёл.",
    "Второй абзац на двух страницах.",
    "Левая колонка, её конец.",
    "Правая колонка.",
};

// The pages have no text lines at all; pages becomes a vector size, so it must not be negative.
std::string ScanPdf(int pages) {
    return pdfmaker::MakePdf(std::vector<pdfmaker::Page>(pages, pdfmaker::Page{{}, true}));
}

std::string LongPdf(int pages) {
    std::vector<pdfmaker::Page> all(pages);
    for (int p = 0; p < pages; ++p)
        for (int line = 0; line < 50; ++line)
            all[p].lines.push_back(pdfmaker::Line{72, 780.0 - 14 * line,
                                                  "Страница " + std::to_string(p + 1) +
                                                      ", строка " + std::to_string(line + 1) +
                                                      ": мы читаем эту книгу слово за словом."});
    return pdfmaker::MakePdf(all);
}

} // namespace documentfixtures
