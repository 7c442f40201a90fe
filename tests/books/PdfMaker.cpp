#include "tests/books/PdfMaker.h"

#include <cstdio>
#include <stdexcept>

namespace pdfmaker {

namespace {

// The Windows-1251 byte of a code point the maker can write.
char Byte1251(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0x410 && c <= 0x44F) return static_cast<char>(0xC0 + (c - 0x410));
    switch (c) {
    case 0x401:
        return static_cast<char>(0xA8);
    case 0x451:
        return static_cast<char>(0xB8);
    case 0xA0:
        return static_cast<char>(0xA0);
    case 0xAB:
        return static_cast<char>(0xAB);
    case 0xAD:
        return static_cast<char>(0xAD);
    case 0xBB:
        return static_cast<char>(0xBB);
    case 0x2013:
        return static_cast<char>(0x96);
    case 0x2014:
        return static_cast<char>(0x97);
    }
    throw std::runtime_error("no Windows-1251 byte for a character of the PDF text");
}

// The text as a PDF literal string of Windows-1251 bytes.
std::string Literal(const std::string& utf8) {
    std::string out = "(";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0)
            c = b & 0x07, extra = 3;
        else if (b >= 0xE0)
            c = b & 0x0F, extra = 2;
        else if (b >= 0xC0)
            c = b & 0x1F, extra = 1;
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        const char byte = Byte1251(c);
        if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
        out += byte;
    }
    return out + ")";
}

constexpr char ToUnicode[] =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Win1251-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
    "2 beginbfrange\n<20> <7E> <0020>\n<C0> <FF> <0410>\nendbfrange\n"
    "8 beginbfchar\n<A0> <00A0>\n<A8> <0401>\n<AB> <00AB>\n<AD> <00AD>\n"
    "<B8> <0451>\n<BB> <00BB>\n<96> <2013>\n<97> <2014>\nendbfchar\n"
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

std::string MakePdf(const std::vector<Page>& pages, bool locked) {
    // Objects: 1 catalog, 2 page tree, 3 font, 4 its ToUnicode map, then a page and its
    // content for each page.
    std::vector<std::string> objects(4);
    std::string kids;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::size_t pageObject = 5 + 2 * p;
        kids += std::to_string(pageObject) + " 0 R ";
        std::string content;
        if (pages[p].picture)
            content +=
                "q 500 0 0 700 50 70 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x80\x40\x40\x80 EI Q\n";
        for (const Line& line : pages[p].lines)
            content += "BT /F1 " + Number(line.size) + " Tf " + Number(line.x) + " " +
                       Number(line.y) + " Td " + Literal(line.utf8) + " Tj ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
                          "/Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(pageObject + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                 "/WinAnsiEncoding /ToUnicode 4 0 R >>";
    objects[3] = "<< /Length " + std::to_string(sizeof ToUnicode - 1) + " >>\nstream\n" +
                 ToUnicode + "\nendstream";

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // The standard security handler, revision 2: /U is the encryption of a fixed padding
    // under a key made from the user password, so bytes that are no such encryption mean
    // the empty password is not the one.
    const std::string encrypt = locked
                                    ? " /Encrypt << /Filter /Standard /V 1 /R 2 /P -4 /O <" +
                                          std::string(64, 'A') + "> /U <" + std::string(64, '5') +
                                          "> >> /ID [<0123456789ABCDEF0123456789ABCDEF>"
                                          " <0123456789ABCDEF0123456789ABCDEF>]"
                                    : "";
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + encrypt +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace pdfmaker
